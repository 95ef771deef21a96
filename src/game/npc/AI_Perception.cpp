// Perception: the sight and hearing test of one pass, and the run at an alerted NPC's target.
#include <glm/geometric.hpp>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/fps/PlayerBody.h"
#include "platform/physics/CharacterController.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {

namespace {
constexpr double kBlindAfterSpawn = 1;  // a fresh NPC takes a second to look around
constexpr double kAlertWindow = 6;
constexpr double kHitMemory = 6;
constexpr double kRecentShot = 2;    // a shot is heard this long after the weapon started firing
constexpr double kDropQuiet = 2.5;   // dropping a carried object masks the player's shots
constexpr float kLeanDistance = 2;   // beyond it a leaning player is aimed at at his lean point
constexpr float kLeanAmount = 0.1f;  // a lean of more than this counts as leaning
constexpr float kRearBlindSpot = -0.45f;

// The hit's collider belongs to `root` or to an object below it.
bool hitBelongsTo(const physics::RayHit& hit, const engine::SceneObject& root) {
    if (!hit.collider) return false;
    const engine::SceneObject& o = hit.collider->object();
    return &o == &root || o.isChildOf(root);
}
}  // namespace

void AI::CanSeeTarget() {
    const double t = now();
    if (t < spawnTime + kBlindAfterSpawn) return;

    // A dead NPC (agent disabled) or a target taken out of the scene is dropped unseen.
    const fps::NpcAgent* targetAgent = TargetAIComponent.get();
    const engine::SceneObject* targetObject = target.get();
    if ((targetAgent && !targetAgent->isInPlay()) || (target.weak().lock() && !targetObject) ||
        (targetObject && !targetObject->activeInScene())) {
        target = nullptr;
        TargetAIComponent = nullptr;
        targetVisible = false;
        heardTarget = false;
        return;
    }

    const fps::PlayerBody* body = BodyComponent.get();
    const engine::SceneObject* player = playerTransform.get();
    if (hostileToPlayer() && body && player && body->capsule) {
        const engine::Vec3 playerPoint = player->transform().position() + upVec * playerAimHeight();
        const float d = glm::distance(eye(), playerPoint);
        if (huntPlayer) {
            targetPlayerBody();
        } else if (!heardPlayer && playerHeardFiring() && t > body->dropTime + kDropQuiet && d < listenRange &&
                   (!target || targetIsPlayer())) {
            if (targetIsLeanPoint()) {
                targetEyeHeight = 0;
                pursueTarget = true;
            } else {
                targetPlayerBody();
            }
            timeout = t + kAlertWindow;
            heardPlayer = true;
            return;
        }
        if (d < attackRangeAmt) {
            const float lean = std::abs(body->leanAmt);
            if (d > kLeanDistance && lean > kLeanAmount && targetIsPlayerBody() &&
                (t < attackedTime + kHitMemory || heardPlayer)) {
                target = body->leanObj;
                targetEyeHeight = 0;
            }
            if ((d < kLeanDistance || lean < kLeanAmount) && targetIsLeanPoint()) targetPlayerBody();
        }
    }

    if (!targetIsPlayer() && !targetHasEnabledAgent()) {
        targetVisible = false;
        return;
    }

    targetPos = aimPointOfTarget();
    const engine::Vec3 from = eye();
    targetDistance = glm::distance(from, targetPos);
    targetDirection = targetDistance > 0 ? (targetPos - from) / targetDistance : transform().forward();
    if (targetDistance > attackRangeAmt) {
        sightBlocked = true;
        targetVisible = false;
        return;
    }

    hits.clear();
    if (const physics::PhysicsSystem* physics = physicsSystem) {
        // Triggers (move triggers, water) are volumes, not walls: they never block the view.
        const physics::QueryFilter filter{searchMask, physics::TriggerHits::Ignore, {}};
        physics->world().raycastAll(from, targetDirection, targetDistance, filter, hits);
        ++sightRays;
    }
    sightBlocked = false;

    if (!huntPlayer && timeout < t && t > attackedTime + kHitMemory && targetIsPlayer() && !heardPlayer &&
        !(body && body->sprinting) && glm::dot(targetDirection, transform().forward()) < kRearBlindSpot) {
        sightBlocked = true;
        playerIsBehind = true;
        targetVisible = false;
        return;
    }
    playerIsBehind = false;

    // Hits come nearest first: the first one that is not this NPC decides.
    const engine::SceneObject& self = object();
    const engine::SceneObject& seen = *target.get();
    bool blocked = false;
    for (const physics::RayHit& hit : hits) {
        if (hitBelongsTo(hit, seen)) {
            attackHit = {hit.collider, hit.point, hit.normal, hit.distance};
            break;
        }
        if (hitBelongsTo(hit, self)) continue;
        blocked = true;
        break;
    }

    if (!blocked) {
        pursueTarget = targetIsLeanPoint();
        targetVisible = true;
        return;
    }

    sightBlocked = true;
    // A fighting NPC target is heard through the wall while its shot is still ringing.
    if (const fps::NpcAgent* other = TargetAIComponent.get();
        other && !huntPlayer && other->attackTime > t &&
        glm::distance(position(), other->transform().position()) < listenRange) {
        timeout = t + kAlertWindow;
        heardTarget = true;
    }
    targetVisible = false;
}

// The player's current weapon fired within the last 2 s and is not silenced.
bool AI::playerHeardFiring() {
    if (!InventoryComponent) findPlayerWeapons();
    fps::WeaponInventory* inventory = InventoryComponent.get();
    CurrentWeaponComponent = inventory ? inventory->current() : nullptr;
    const fps::WeaponController* weapon = CurrentWeaponComponent.get();
    return weapon && now() < weapon->fireStartTime + kRecentShot && !weapon->silent;
}

void AI::SearchTarget(const engine::Vec3& /*position*/) {
    if (!attackFinished) return;
    if (!targetIsPlayer() && !targetHasEnabledAgent()) {
        timeout = 0;
        damaged = false;
        return;
    }
    if (huntPlayer) return;
    speedAmt = runSpeed;
    if (const engine::SceneObject* t = target.get()) TravelToPoint(t->transform().position());
}

}  // namespace game
