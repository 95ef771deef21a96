// Movement: the two postures (standing watch, patrolling) with their common start of a pass,
// and the primitives every sequence moves with.
#include <glm/geometric.hpp>

#include "game/npc/AI.h"
#include "game/npc/NpcRules.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {

using namespace npcrules;

// --- The common start of a posture pass -------------------------------------------------------

void AI::updateWorkingRange() {
    attackRangeAmt_ = now() < attackedTime_ + kHitMemory ? kHitRangeFactor * attackRange : attackRange;
}

// Once per enable the NPC's colliders stop pushing against the player's capsule.
void AI::ignorePlayerCapsule() {
    if (collisionState) return;
    const engine::SceneObject* player = playerObj_.get();
    const fps::PlayerBody* body = BodyComponent_.get();
    const physics::CharacterController* capsule = body ? body->capsule.get() : nullptr;
    physics::PhysicsSystem* physics = physicsSystem;
    if (!player || !player->activeInScene() || !capsule || !physics) return;
    if (capsule->body())
        for (const auto& ref : colliders_)
            if (const physics::Collider* c = ref.get(); c && c->body()) physics->ignoreCollision(*c, *capsule);
    collisionState = true;
}

bool AI::beginPosturePass() {
    updateWorkingRange();
    ignorePlayerCapsule();
    CanSeeTarget();
    if ((target_ && targetVisible()) || heardPlayer() || heardTarget()) {
        because(damaged_                     ? "was hit"
                : target_ && targetVisible() ? "sees its target"
                : heardPlayer()              ? "heard the player"
                                             : "heard its target");
        return true;
    }
    if (fps::NpcRegistry* registry = RegistryComponent_.get())
        registry->closestTarget(*this, position(), attackRangeAmt_, factionNum);
    else  // without a registry the player is still noticed; other NPCs are not
        fps::NpcRegistry::offerPlayer(*this, position(), attackRangeAmt_, factionNum, attackRangeAmt_);
    return false;
}

// A follower stops close to the player, runs when it has fallen behind and keeps running a while
// after, and walks once it has caught up.
void AI::followPlayerStep(const engine::Vec3& playerAt, double t, bool startAnimation) {
    if (clearPlayersLineOfFire(false)) return;
    engine::Vec3 goal = playerAt;
    if (!hostileToPlayer() && playerIsShooting())
        if (const fps::CameraRig* rig = cameraRig.get())
            goal = NpcLocomotion::followGoal(rig->transform().position(), rig->transform().forward(), playerAt,
                                             position());
    if (!locomotion.follow(glm::distance(goal, position()), t, pickNextDestDist, runSpeed, walkSpeed)) {
        stopMoving();
        return;
    }
    if (startAnimation) InitializeAnim();
    TravelToPoint(goal);
}

// A squad mate does not stand where the player shoots: in his line of fire it runs to beside it,
// always while it fights, and while he is shooting when it follows him (a mate he looks at to
// give an order stays put).
bool AI::clearPlayersLineOfFire(bool fighting) {
    if (hostileToPlayer() || (!fighting && !playerIsShooting())) return false;
    const fps::CameraRig* rig = cameraRig.get();
    if (!rig) return false;
    const engine::Transform& view = rig->transform();
    const std::optional<engine::Vec3> aside =
        NpcLocomotion::outOfLineOfFire(view.position(), view.forward(), position());
    if (!aside) return false;
    because("in the player's line of fire");
    travelAt(runSpeed, *aside);
    return true;
}

bool AI::playerIsShooting() {
    if (!InventoryComponent_) findPlayerWeapons();
    const fps::WeaponInventory* inventory = InventoryComponent_.get();
    const fps::WeaponController* gun = inventory ? inventory->current() : nullptr;
    return gun && now() < gun->fireStartTime + kRecentShot;
}

void AI::stopMoving() {
    locomotion.setSpeedAmt(0);
    haltAgent();
    SetSpeed(0);
    if (shotOver()) setAnimState(0);
}

void AI::travelAt(float speed, const engine::Vec3& destination) {
    locomotion.setSpeedAmt(speed);
    TravelToPoint(destination);
}

// --- StandWatch -------------------------------------------------------------------------------

engine::Sequence AI::StandWatch() {
    for (;;) {
        if (huntPlayer) {
            startSequence(npcseq::kSpawnNPC, SpawnNPC());
            co_return;
        }
        if (beginPosturePass()) co_await startSequence(npcseq::kAttackTarget, AttackTarget());

        const double t = now();
        if (attackTime_ < t) {
            const engine::SceneObject* player = playerObj_.get();
            if (!followPlayer || orderedMove_ || !player) {
                if (glm::distance(startPosition, position()) > pickNextDestDist) {
                    locomotion.setSpeedAmt(orderedMove_ ? runSpeed : walkSpeed);
                    InitializeAnim();
                    TravelToPoint(startPosition);
                } else {
                    stopMoving();
                }
            } else {
                followPlayerStep(player->transform().position(), t, true);
            }
        }
        endPass(Mind::Watching);
        // The toggle's quick pass is taken once: left set, it would stay set while the NPC stands
        // at home (no further toggle call), and every pass would follow a frame later for good.
        if (animInit) {
            animInit = false;
            co_await engine::NextFrame{};
        } else
            co_await engine::Wait{kPassInterval};
    }
}

// --- Patrol -----------------------------------------------------------------------------------

engine::Sequence AI::Patrol() {
    for (;;) {
        if (huntPlayer) {
            startSequence(npcseq::kSpawnNPC, SpawnNPC());
            co_return;
        }
        const fps::WaypointGroup* route = patrolGroup.get();
        const engine::SceneObject* waypoint = curWayPoint.get();
        int n = -1;
        if (route && waypoint)
            for (std::size_t i = 0; i < route->waypoints.size(); ++i)
                if (route->waypoints[i].get() == waypoint) n = static_cast<int>(i);
        if (n < 0) {
            because("no route to walk");
            startSequence(npcseq::kStandWatch, StandWatch());
            co_return;
        }

        const engine::Vec3 w = waypoint->transform().position();
        const float d = glm::distance(w, position());
        const int c = static_cast<int>(route->waypoints.size());
        const bool routeDone = (patrolOnce && n == c - 1) || c == 1;
        if (routeDone) {
            if (d < pickNextDestDist) {
                locomotion.setSpeedAmt(0);
                startPosition = w;
                because("route done");
                startSequence(npcseq::kStandWatch, StandWatch());
                co_return;
            }
        } else if (d < pickNextDestDist) {
            curWayPoint = PickNextWaypoint(curWayPoint, n);
            if (spawned_) walkOnPatrol = true;  // a spawned NPC runs to its first waypoint only
        }

        if (beginPosturePass()) {
            co_await startSequence(npcseq::kAttackTarget, AttackTarget());
            endPass(Mind::Patrolling);
            co_await engine::Wait{kPassInterval};
            continue;
        }

        const double t = now();
        if (attackTime_ < t) {
            const engine::SceneObject* player = playerObj_.get();
            if (orderedMove_ && !followPlayer) {
                if (glm::distance(startPosition, position()) > pickNextDestDist) {
                    travelAt(runSpeed, startPosition);
                } else {
                    stopMoving();
                    because("reached the ordered spot");
                    startSequence(npcseq::kStandWatch, StandWatch());
                    co_return;
                }
            } else if (followPlayer && !orderedMove_ && player) {
                followPlayerStep(player->transform().position(), t, false);
            } else {
                // The waypoint read at the start of the pass: each one is held for one pass.
                travelAt(walkOnPatrol ? walkSpeed : runSpeed, w);
            }
        }
        endPass(Mind::Patrolling);
        co_await engine::Wait{kPassInterval};
    }
}

engine::Ref<engine::SceneObject> AI::PickNextWaypoint(const engine::Ref<engine::SceneObject>& /*currentWaypoint*/,
                                                      int n) {
    const fps::WaypointGroup* route = patrolGroup.get();
    if (!route || route->waypoints.empty()) return nullptr;
    const int c = static_cast<int>(route->waypoints.size());
    auto at = [&](int i) { return route->waypoints[static_cast<std::size_t>(std::clamp(i, 0, c - 1))]; };
    if (countBackwards) {
        if (n <= 0) {
            countBackwards = false;
            return at(1);
        }
        return at(n - 1);
    }
    if (n >= c - 1) {
        countBackwards = true;
        return at(n - 1);
    }
    return at(n + 1);
}

// --- Primitives -------------------------------------------------------------------------------

void AI::TravelToPoint(const engine::Vec3& destination) {
    if (!attackFinished) return;  // a shot holds the NPC still; a later pass repeats the order
    nav::NavMeshAgent* legs = agent_.get();
    if (!legs || !legs->isInPlay()) return;
    // A point off the mesh goes to the nearest mesh point close by, or nowhere: never into the void.
    locomotion.travel(*legs, destination);
    SetSpeed(locomotion.speedAmt());
}

void AI::SetSpeed(float speed) {
    const nav::NavMeshAgent* legs = agent_.get();
    const bool hasPath = legs && legs->isInPlay() && legs->hasPath();
    switch (locomotion.pace(speed, hasPath, walkSpeed, walkStepTime, runStepTime)) {
        case Gait::Run:
            setAnimState(2);
            break;
        case Gait::Walk:
            setAnimState(1);
            break;
        case Gait::Stand:
            if (shotOver()) setAnimState(0);
            break;
    }
    if (locomotion.stepInterval() > 0 && footstepsLive && !isSequenceRunning(npcseq::kPlayFootSteps))
        startSequence(npcseq::kPlayFootSteps, PlayFootSteps());
}

engine::Sequence AI::UpdateModelYaw() {
    for (;;) {
        // Written when it changed, and once at the start.
        const bool changed = locomotion.turnModel(movingYaw, idleYaw, engine().clock().frameTime());
        if (engine::SceneObject* model = objectWithAnims.get(); model && changed) {
            model->transform().setLocalRotation(engine::angleAxis(locomotion.yawAmt(), engine::kUp));
            locomotion.yawApplied();
        }
        co_await engine::NextFrame{};
    }
}

// Runs while the NPC moves, one step per `stepInterval`; SetSpeed starts it again when the NPC
// sets off. (A sequence that checked every frame while the NPC stood would cost every standing
// NPC a resume per frame for nothing.)
engine::Sequence AI::PlayFootSteps() {
    while (locomotion.stepInterval() > 0) {
        if (!footSteps.empty()) {
            if (engine::AudioSource* source = footstepsFx.get()) {
                source->pitch = 1;
                source->volume = footStepVol;
                const int pick = engine().random().range(0, static_cast<int>(footSteps.size()));
                source->playOnce(footSteps[static_cast<std::size_t>(pick)]);
            }
        }
        co_await engine::Wait{locomotion.stepInterval()};
    }
}

}  // namespace game
