#include "game/npc/AI.h"

#include "game/npc/NpcRules.h"
#include "game/npc/NpcView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {

using namespace npcrules;

// Room for a sight ray's hits from the start: a soldier's first look in the middle of a fight then
// allocates nothing.
AI::AI() {
    hits.reserve(physics::kRayHitsKept);
    gizmoHits.reserve(physics::kRayHitsKept);
}

// The tuning values, then the run-time state that the console and tests watch agent by agent
// ("print-field \"Soldier 3:AI.targetVisible\""). Scenes set only the tuning values.
void AI::describe(engine::FieldVisitor& v) {
    v.field("objectWithAnims", objectWithAnims);
    v.field("randomSpawnChance", randomSpawnChance);
    v.field("runSpeed", runSpeed);
    v.field("walkSpeed", walkSpeed);
    v.field("idleYaw", idleYaw);
    v.field("movingYaw", movingYaw);
    v.field("factionNum", factionNum);
    v.field("ignoreFriendlyFire", ignoreFriendlyFire);
    v.field("huntPlayer", huntPlayer);
    v.field("patrolOnce", patrolOnce);
    v.field("walkOnPatrol", walkOnPatrol);
    v.field("patrolGroup", patrolGroup);
    v.field("firstWaypoint", firstWaypoint);
    v.field("standWatch", standWatch);
    v.field("followPlayer", followPlayer);
    v.field("followOnUse", followOnUse);
    v.field("leadPlayer", leadPlayer);
    v.field("pickNextDestDist", pickNextDestDist);
    v.field("vocalVol", vocalVol);
    v.field("stayFx1", stayFx1);
    v.field("stayFx2", stayFx2);
    v.field("followFx1", followFx1);
    v.field("followFx2", followFx2);
    v.field("moveToFx1", moveToFx1);
    v.field("moveToFx2", moveToFx2);
    v.field("jokeFx", jokeFx);
    v.field("jokeFx2", jokeFx2);
    v.field("jokeActivate", jokeActivate);
    v.field("tauntSnds", tauntSnds);
    v.field("cancelAttackTaunt", cancelAttackTaunt);
    v.field("tauntDelay", tauntDelay);
    v.field("tauntChance", tauntChance);
    v.field("tauntVol", tauntVol);
    v.field("alertSnds", alertSnds);
    v.field("alertVol", alertVol);
    v.field("footSteps", footSteps);
    v.field("footStepVol", footStepVol);
    v.field("walkStepTime", walkStepTime);
    v.field("runStepTime", runStepTime);
    v.field("shootRange", shootRange);
    v.field("attackRange", attackRange);
    v.field("listenRange", listenRange);
    v.field("shotDuration", shotDuration);
    v.field("sneakRangeMod", sneakRangeMod);
    v.field("delayShootTime", delayShootTime);
    v.field("eyeHeight", eyeHeight);
    v.field("drawDebugGizmos", drawDebugGizmos);

    v.field("target", target_);
    senses.describe(v);
    v.field("damaged", damaged_);
    v.field("playerAttacked", playerAttacked_);
    v.field("orderedMove", orderedMove_);
    v.field("attackRangeAmt", attackRangeAmt_);
    v.field("targetEyeHeight", targetEyeHeight_);
    v.field("lastVisibleTargetPosition", lastVisibleTargetPosition_);
    v.field("spawned", spawned_);
}

// --- Enable and start -----------------------------------------------------------------------

void AI::onEnable() {
    myTransform_ = &object();
    physicsSystem = engine().system<physics::PhysicsSystem>();
    upVec = engine::kUp;
    startPosition = position();
    senses.endAlert();
    attackedTime_ = kNoHitYet;
    speech.enable(jokeFx);
    collisionState = false;
    // Deactivating the object ended any shot or turn midway; their flags must not outlive them.
    if (!isSequenceRunning(npcseq::kShoot)) attackFinished = true;
    if (!isSequenceRunning(npcseq::kRotateTowards)) turning = false;

    // A second enable keeps the sources of the first: new ones each time would pile up.
    if (!footstepsFx) {
        auto& steps = object().addComponent<engine::AudioSource>();
        setUpAudioSource(steps, footStepVol);
        footstepsFx = &steps;
    }
    if (!vocalFx_) {
        auto& voice = object().addComponent<engine::AudioSource>();
        setUpAudioSource(voice, vocalVol);
        vocalFx_ = &voice;
    }
    searchMask_ = kSearchMask;

    if (!objectWithAnims) objectWithAnims = &object();
    if (engine::SceneObject* model = objectWithAnims.get())
        AnimatorComponent_ = model->getComponent<engine::Animator>();

    findPlayer();
    WeaponComponent_ = object().getComponent<fps::NpcWeapon>();
    DamageComponent_ = object().getComponent<fps::NpcDamage>();
    colliders_.clear();
    object().forEachComponentInTree<physics::Collider>(
        [this](physics::Collider& c) { colliders_.emplace_back(&c); }, true);

    attackRangeAmt_ = attackRange;
    setAnimState(0);

    if (!spawned_) {
        stopAllSequences();
        startSequence(npcseq::kSpawnNPC, SpawnNPC());
    }
}

void AI::onStart() {
    NPCMgrObj_ = engine().findObject(fps::kNpcManagerName);
    RegistryComponent_ = NPCMgrObj_ ? NPCMgrObj_->getComponent<fps::NpcRegistry>() : nullptr;
    if (!RegistryComponent_) fps::NpcRegistry::reportMissing(engine());
    findPlayer();
    agent_ = object().getComponent<nav::NavMeshAgent>();

    if (!keptBySpawnChance(engine().random().value(), randomSpawnChance)) {
        stopAllSequences();
        engine().destroy(object());
        return;
    }
    if (fps::NpcRegistry* registry = RegistryComponent_.get()) registry->add(*this);
    if (NpcView* view = engine().system<NpcView>()) view->join(*this);
}

// A pooled soldier comes back as a new one: everything it knew and did is forgotten; the sound
// sources it added and the ray lists' capacity stay.
void AI::onReuse() {
    NpcAgent::onReuse();
    senses = NpcSenses{};
    locomotion = NpcLocomotion{};
    speech = NpcSpeech{};
    cameraRig = nullptr;
    physicsSystem = nullptr;
    CurrentWeaponComponent = nullptr;
    collisionState = false;
    upVec = startPosition = engine::Vec3{0};
    curWayPoint = nullptr;
    countBackwards = animInit = animInitialized = false;
    commandedTime = spawnTime = 0;
    footstepsFx.renew();
    attackFinished = true;
    turning = false;
    sightRays = 0;
    footstepsLive = false;
    traceDecisions = traceStarted = tracedVisible = false;
    traceWhy = nullptr;
    tracedMind = passMind = Mind::Watching;
    tracedTarget = nullptr;
}

// Death: the damage component has already stopped the legs and taken the NPC off the lists.
void AI::died() {
    stopAllSequences();
    turning = false;
    attackFinished = true;
    locomotion.stand();
    footstepsLive = false;
    if (engine::AudioSource* steps = footstepsFx.get()) steps->stop();
    because("killed");
    endPass(Mind::Dead);
    setEnabled(false);  // other NPCs see a disabled agent as a dead target
}

void AI::findPlayer() {
    fps::CameraRig* rig = fps::CameraRig::find(engine());
    cameraRig = rig;
    if (!rig) return;
    playerObj_ = rig->playerObj;
    playerTransform_ = rig->playerObj;
    if (engine::SceneObject* player = playerObj_.get())
        BodyComponent_ = player->getComponent<fps::PlayerBody>();
    findPlayerWeapons();
}

// The rig learns the weapon object when it starts, which may come after this agent's enable:
// hearing asks again while the inventory is unknown.
void AI::findPlayerWeapons() {
    const fps::CameraRig* rig = cameraRig.get();
    if (engine::SceneObject* weapons = rig ? rig->weaponObj.get() : nullptr)
        InventoryComponent_ = weapons->findInTree<fps::WeaponInventory>(true);
}

void AI::setUpAudioSource(engine::AudioSource& source, float volume) const {
    source.spatialMix = 1;
    source.volume = volume;
    source.pitch = 1;
    source.dopplerLevel = 0;
    source.bypassEffects = true;
    source.bypassListenerEffects = true;
    source.bypassReverbZones = true;
    source.maxDistance = kSoundMaxDistance;
    source.rolloffMode = engine::RolloffMode::Linear;
    source.playsWhenEnabled = false;
}

// --- The first-pass toggle ------------------------------------------------------------------

// Exactly one call in the agent's life sets animInit: the first pass after spawning is followed
// by the next one a frame later, so a freshly placed NPC shows its posture at once.
void AI::InitializeAnim() {
    // The first call sets both flags, the second clears animInit, and later calls leave it false
    // because animInitialized stays set.
    if (animInit || animInitialized) {
        animInit = false;
    } else {
        animInit = true;
        animInitialized = true;
    }
}

// --- Shared helpers -------------------------------------------------------------------------

double AI::now() const {
    return engine().clock().now();
}

engine::Vec3 AI::position() const {
    return transform().position();
}

engine::Vec3 AI::eye() const {
    // upVec is zero until onEnable() sets it, so before then the eye coincides with the object's
    // position.
    return position() + upVec * eyeHeight;
}

bool AI::targetIsPlayerBody() const {
    const engine::SceneObject* t = target_.get();
    return t && t == playerTransform_.get();
}

bool AI::targetIsLeanPoint() const {
    const engine::SceneObject* t = target_.get();
    const fps::PlayerBody* body = BodyComponent_.get();
    return t && body && t == body->leanObj.get();
}

bool AI::targetHasEnabledAgent() const {
    const fps::NpcAgent* other = TargetAIComponent_.get();
    return other && other->isInPlay();
}

bool AI::shotOver() const {
    return attackFinished && attackTime_ < now();
}

void AI::setAnimState(int state) {
    if (engine::Animator* animator = AnimatorComponent_.get()) animator->setInteger(kAnimState, state);
}

void AI::haltAgent() {
    if (nav::NavMeshAgent* legs = agent_.get(); legs && legs->isInPlay()) legs->setStopped(true);
}

}  // namespace game
