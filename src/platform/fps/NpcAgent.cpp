/*
 * Keeps an NPC's shared run-time state consistent for the components around it: whom it targets,
 * where it aims, how it answers a hit and which registry lists it. A target is held in several
 * fields, so changes go through the target operations, which set the object and its agent
 * together. aimPoint computes the live point from them, and aimAtTarget stores it as the fallback
 * for when the target is gone.
 */
#include "platform/fps/NpcAgent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/Hit.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/physics/CharacterController.h"

namespace fps {

// The registry's list holds plain pointers, so an agent has to leave it before its memory goes. If
// the registry went first, listedBy(nullptr) has already cleared the reference.
void NpcAgent::onDestroy() {
    if (NpcRegistry* registry = RegistryComponent_.get()) registry->remove(*this);
}

// A field added to the run-time state needs a line here too, or a reused NPC starts with its
// former value.
void NpcAgent::onReuse() {
    spawned_ = false;
    playerObj_ = playerTransform_ = NPCMgrObj_ = nullptr;
    BodyComponent_ = nullptr;
    WeaponComponent_ = nullptr;
    InventoryComponent_ = nullptr;
    DamageComponent_ = nullptr;
    SpawnerComponent_ = nullptr;
    RegistryComponent_ = nullptr;
    TargetAIComponent_ = nullptr;
    agent_ = nullptr;
    colliders_.clear();
    AnimatorComponent_ = nullptr;
    myTransform_ = nullptr;
    vocalFx_.renew();
    target_ = nullptr;
    targetEyeHeight_ = 0;
    lastVisibleTargetPosition_ = engine::Vec3{0};
    damaged_ = playerAttacked_ = false;
    attackedTime_ = 0;
    attackTime_ = kNoAttackYet;
    attackRangeAmt_ = kAttackRangeAsMade;
    orderedMove_ = cancelRotate_ = false;
    searchMask_ = 0;
}

float NpcAgent::playerAimHeight() const {
    const PlayerBody* body = BodyComponent_.get();
    const physics::CharacterController* capsule = body ? body->capsule.get() : nullptr;
    return capsule ? kPlayerAimHeight * capsule->height : 0.f;
}

engine::Vec3 NpcAgent::aimPoint() const {
    const engine::SceneObject* t = target_.get();
    if (!t) return lastVisibleTargetPosition_;
    return t->transform().position() + t->transform().up() * targetEyeHeight_;
}

// The aim height is sampled now: a capsule 2 high gives 0.5, and a later change of height counts
// only after another call.
void NpcAgent::targetPlayer() {
    target_ = playerTransform_;
    targetEyeHeight_ = playerAimHeight();
    TargetAIComponent_ = nullptr;
}

void NpcAgent::targetNpc(NpcAgent& other) {
    target_ = &other.object();
    TargetAIComponent_ = &other;
    targetEyeHeight_ = other.eyeHeight;
}

void NpcAgent::targetLeanPoint() {
    const PlayerBody* body = BodyComponent_.get();
    target_ = body ? body->leanObj : nullptr;
    targetEyeHeight_ = 0;
    TargetAIComponent_ = nullptr;
}

void NpcAgent::dropTarget() {
    target_ = nullptr;
    TargetAIComponent_ = nullptr;
}

void NpcAgent::aimAtTarget() {
    lastVisibleTargetPosition_ = aimPoint();
}

// Every hit is remembered; a hit that is no explosion turns the NPC on whoever dealt it, unless
// it is already answering a hit, hunts, or the attacker fights on its side.
void NpcAgent::retaliate(const Hit& hit) {
    // Stored before the checks below, so explosions and friendly fire update the time as well.
    attackedTime_ = engine().clock().now();
    // Once damaged_ is set, later hits cannot switch the target through here.
    if (hit.explosion || damaged_ || huntPlayer) return;
    if (hit.fromPlayer) {
        if (ignoreFriendlyFire || !playerTransform_) return;
        targetPlayer();
        // Makes hostileToPlayer() true even for faction 1.
        playerAttacked_ = true;
        damaged_ = true;
        return;
    }
    NpcAgent* attacker = hit.attacker;
    if (!attacker || attacker == this || attacker->factionNum == factionNum) return;
    targetNpc(*attacker);
    damaged_ = true;
}

void NpcAgent::spawnedBy(NpcSpawner& spawner, const engine::Ref<WaypointGroup>& route, int first,
                         bool hunts) {
    spawned_ = true;
    SpawnerComponent_ = &spawner;
    patrolGroup = route;
    firstWaypoint = first;
    walkOnPatrol = false;
    standWatch = false;
    // Only ever switched on: a spawner that does not hunt leaves the NPC's own setting alone.
    if (hunts) huntPlayer = true;
}

void NpcAgent::listedBy(NpcRegistry* registry) {
    RegistryComponent_ = registry;
}

void NpcAgent::obeyMoveOrder(const engine::Vec3& spot) {
    // GoToPosition runs while followPlayer still has its old value.
    GoToPosition(spot, true);
    followPlayer = false;
}

void NpcAgent::say(const engine::AudioClipRef& clip) {
    engine::AudioSource* voice = vocalFx_.get();
    if (!voice || !clip) return;
    voice->clip = clip;
    voice->pitch = engine().random().range(kVoicePitchMin, 1.f);
    voice->spatialMix = 1;
    voice->play();
}

}  // namespace fps
