// Perception: what a pass hands the senses (NpcSenses), the one sight ray, what becomes of the
// target, and the run at an alerted NPC's target.
#include <glm/geometric.hpp>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {

namespace {
// The hit's collider belongs to `root` or to an object below it.
bool hitBelongsTo(const physics::RayHit& hit, const engine::SceneObject& root) {
    // A hit without a collider belongs to nobody, so look() counts it as an obstacle.
    if (!hit.collider) return false;
    const engine::SceneObject& o = hit.collider->object();
    return &o == &root || o.isChildOf(root);
}
}  // namespace

TargetKind AI::targetKind() const {
    // A dead NPC (agent disabled) or a target taken out of the scene is gone.
    const fps::NpcAgent* targetAgent = TargetAIComponent_.get();
    const engine::SceneObject* targetObject = target_.get();
    // The middle test catches a target whose weak handle still locks while get() yields nothing:
    // that is Gone, not None. This check comes first, so the kinds below are only given to targets
    // still in play.
    if ((targetAgent && !targetAgent->isInPlay()) || (target_.weak().lock() && !targetObject) ||
        (targetObject && !targetObject->activeInScene()))
        return TargetKind::Gone;
    if (targetIsPlayerBody()) return TargetKind::PlayerBody;
    if (targetIsLeanPoint()) return TargetKind::LeanPoint;
    if (targetHasEnabledAgent()) return TargetKind::Npc;
    return targetObject ? TargetKind::Other : TargetKind::None;
}

// Gathers one pass's facts for the senses. Fields whose condition fails keep the defaults of
// SenseInput, so the player's values mean something only when playerInReach is set, and the
// weapon's only when weaponInHand is.
SenseInput AI::senseInput(TargetKind kind) {
    SenseInput in;
    in.now = now();
    in.spawnTime = spawnTime;
    in.attackedTime = attackedTime_;
    in.huntPlayer = huntPlayer;
    in.listenRange = listenRange;
    in.attackRangeAmt = attackRangeAmt_;
    in.eye = eye();
    in.position = position();
    in.forward = transform().forward();
    in.target = kind;

    const fps::PlayerBody* body = BodyComponent_.get();
    const engine::SceneObject* player = playerTransform_.get();
    if (hostileToPlayer() && body && player && body->capsule) {
        in.playerInReach = true;
        // Measured from the eye to the player's aim height, whereas the distance to another NPC
        // below runs between the two positions.
        in.playerDistance = glm::distance(in.eye, player->transform().position() + upVec * playerAimHeight());
        in.leanAmount = body->leanAmt;
        in.sprinting = body->sprinting;
        in.dropTime = body->dropTime;
        // His current weapon, looked up only while the NPC can still hear it (the inventory is
        // asked again while it is unknown).
        if (!huntPlayer && !senses.heardPlayer()) {
            if (!InventoryComponent_) findPlayerWeapons();
            fps::WeaponInventory* inventory = InventoryComponent_.get();
            CurrentWeaponComponent = inventory ? inventory->current() : nullptr;
            if (const fps::WeaponController* weapon = CurrentWeaponComponent.get()) {
                in.weaponInHand = true;
                in.fireStartTime = weapon->fireStartTime;
                in.silenced = weapon->silent;
            }
        }
    }
    if (kind == TargetKind::Npc) {
        // Dereferenced without a test, so `kind` must come from targetKind() in this same pass,
        // with no change of target in between.
        const fps::NpcAgent& other = *TargetAIComponent_.get();
        in.targetAttackTime = other.attackTime();
        in.targetNpcDistance = glm::distance(in.position, other.transform().position());
    }
    return in;
}

// Keep and Drop, and a choice whose player or lean object is absent, end at the base class's aim
// point.
engine::Vec3 AI::aimPointFor(TargetChoice choice) {
    const fps::PlayerBody* body = BodyComponent_.get();
    const engine::SceneObject* player = playerTransform_.get();
    switch (choice) {
        case TargetChoice::PlayerBody:
            if (player) return player->transform().position() + player->transform().up() * playerAimHeight();
            break;
        case TargetChoice::LeanPoint:
            if (const engine::SceneObject* lean = body ? body->leanObj.get() : nullptr)
                return lean->transform().position();
            break;
        case TargetChoice::Keep:
        case TargetChoice::Drop:
            break;
    }
    return NpcAgent::aimPoint();
}

// Hits come nearest first: the first one that is not this NPC decides.
SightLook AI::look(const engine::Vec3& from, const engine::Vec3& direction, float distance,
                   TargetKind aimedAt) {
    SightLook seen;
    // The buffer is a member reused by every look. Clearing it first means that without a physics
    // system the loop finds nothing, and the result is neither struck nor blocked.
    hits.clear();
    if (const physics::PhysicsSystem* physics = physicsSystem) {
        // Triggers (move triggers, water) are volumes, not walls: they never block the view.
        const physics::QueryFilter filter{searchMask_, physics::TriggerHits::Ignore, {}};
        physics->world().raycastAll(from, direction, distance, filter, hits);
        ++sightRays;
    }
    const fps::PlayerBody* body = BodyComponent_.get();
    // The object whose colliders count as the target depends on the kind aimed at. If it is null,
    // no hit can strike, and the first foreign collider blocks.
    const engine::SceneObject* aimed = aimedAt == TargetKind::PlayerBody ? playerTransform_.get()
                                       : aimedAt == TargetKind::LeanPoint
                                           ? (body ? body->leanObj.get() : nullptr)
                                           : target_.get();
    const engine::SceneObject& self = object();
    for (const physics::RayHit& hit : hits) {
        // With hits on the NPC itself at 0.1, a wall at 3 and the target at 5, the first is
        // skipped, the wall sets blocked and the target is never reached. Without the wall, the
        // hit at 5 sets struckTarget.
        if (aimed && hitBelongsTo(hit, *aimed)) {
            seen.struckTarget = true;
            // Copied out because the next look clears the buffer.
            seen.hit = {hit.collider, hit.point, hit.normal, hit.distance};
            break;
        }
        if (hitBelongsTo(hit, self)) continue;
        seen.blocked = true;
        break;
    }
    return seen;
}

// Applies the senses' verdict. Keep leaves the current target untouched.
void AI::carryOut(TargetChoice choice) {
    switch (choice) {
        case TargetChoice::Keep:
            return;
        case TargetChoice::Drop:
            dropTarget();
            return;
        case TargetChoice::PlayerBody:
            targetPlayer();
            return;
        case TargetChoice::LeanPoint:
            targetLeanPoint();
            return;
    }
}

void AI::CanSeeTarget() {
    const TargetKind kind = targetKind();
    // The input is built from the target as it stood before sensing, and the choice is carried out
    // only after sense() has returned, so later steps of the pass see the new target.
    carryOut(senses.sense(senseInput(kind), *this));
}

void AI::SearchTarget(const engine::Vec3& /*position*/) {
    // During a shot nothing changes, not even the alert; a later call decides.
    if (!attackFinished) return;
    // Neither the player nor an NPC with an enabled agent is left to run at, so the alert and the
    // memory of being hit end together. This comes before the hunter's exit and so applies to
    // hunters too.
    if (!targetIsPlayer() && !targetHasEnabledAgent()) {
        senses.endAlert();
        damaged_ = false;
        return;
    }
    if (huntPlayer) return;
    // Heads for where the target is now; the position passed in is ignored.
    if (const engine::SceneObject* t = target_.get()) travelAt(runSpeed, t->transform().position());
}

}  // namespace game
