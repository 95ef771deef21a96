// Spawning: seating the NPC on the navigation mesh and handing it to its first posture (or, for
// a hunter, straight to the attack).
#include "game/npc/AI.h"
#include "game/npc/NpcRules.h"
#include "platform/engine/Engine.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

using namespace npcrules;

engine::Sequence AI::SpawnNPC() {
    co_await engine::Wait{kSpawnDelay};

    agent_ = object().getComponent<nav::NavMeshAgent>();
    nav::NavMeshAgent* legs = agent_.get();
    if (legs) {
        // Off and on again seats it on the mesh where the NPC stands now.
        legs->setEnabled(false);
        legs->setEnabled(true);
        legs->speed = runSpeed;
        legs->acceleration = kSpawnAcceleration;
    }
    if (!legs || !legs->isOnNavMesh()) {
        co_await engine::NextFrame{};
        legs = agent_.get();
        if (!legs || !legs->isOnNavMesh()) {
            engine().log().write(kNoNavMeshMessage);
            co_return;  // inert: no posture, footsteps or yaw
        }
    }

    spawnTime = now();
    footstepsLive = true;
    startSequence(npcseq::kPlayFootSteps, PlayFootSteps());
    if (objectWithAnims.get() != &object()) startSequence(npcseq::kUpdateModelYaw, UpdateModelYaw());
    if (drawDebugGizmos) startGizmos();

    if (huntPlayer) {
        factionNum = 2;
        targetPlayer();
        aimAtTarget();
        // attackRangeAmt is not recomputed while hunting: this reaches it at a later enable.
        attackRange = kHunterAttackRange;
        startSequence(npcseq::kAttackTarget, AttackTarget());
        locomotion.setSpeedAmt(runSpeed);
        if (const engine::SceneObject* player = playerTransform_.get())
            TravelToPoint(player->transform().position());
        co_return;
    }

    // A first waypoint outside the route (or a missing one) leaves the NPC standing watch.
    const fps::WaypointGroup* route = patrolGroup.get();
    const int first = firstWaypoint - 1;
    if (!standWatch && route && first >= 0 && first < static_cast<int>(route->waypoints.size())) {
        if (engine::SceneObject* waypoint = route->waypoints[static_cast<std::size_t>(first)].get()) {
            curWayPoint = waypoint;
            startPosition = waypoint->transform().position();
            travelAt(runSpeed, startPosition);
            startSequence(npcseq::kPatrol, Patrol());
            co_return;
        }
    }
    TravelToPoint(startPosition);
    startSequence(npcseq::kStandWatch, StandWatch());
}

void AI::startSpawning() {
    startSequence(npcseq::kSpawnNPC, SpawnNPC());
}

}  // namespace game
