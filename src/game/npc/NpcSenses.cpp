/*
 * Runs one sense test as a chain of checks, with the sight ray near the end. Each early return
 * leaves the memory it did not reach as the previous pass left it, so the order of the steps
 * matters. A newly chosen target is mirrored in a local kind, and the later steps judge that one.
 * Hearing and alertness outlast the pass: the alert deadline feeds the blind spot test, and
 * heardPlayer_ holds until forgetHearing.
 */
#include "game/npc/NpcSenses.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

#include "game/npc/NpcRules.h"
#include "platform/engine/FieldVisitor.h"

namespace game {

using namespace npcrules;

void NpcSenses::describe(engine::FieldVisitor& v) {
    v.field("targetVisible", targetVisible_);
    v.field("heardPlayer", heardPlayer_);
    v.field("heardTarget", heardTarget_);
    v.field("playerIsBehind", playerIsBehind_);
}

void NpcSenses::alert(double now) {
    timeout_ = now + kAlertWindow;
}

void NpcSenses::hearPlayer(double now) {
    alert(now);
    heardPlayer_ = true;
}

TargetChoice NpcSenses::sense(const SenseInput& in, SightLine& sight) {
    const double t = in.now;
    if (t < in.spawnTime + kBlindAfterSpawn) return TargetChoice::Keep;

    if (in.target == TargetKind::Gone) {
        targetVisible_ = false;
        heardTarget_ = false;
        return TargetChoice::Drop;
    }

    TargetKind target = in.target;
    TargetChoice choice = TargetChoice::Keep;
    // Updates both the answer for the agent and the local kind; setting only `choice` would let
    // the checks below judge the old target.
    const auto choose = [&](TargetChoice c) {
        choice = c;
        target = c == TargetChoice::LeanPoint ? TargetKind::LeanPoint : TargetKind::PlayerBody;
    };
    const auto isPlayer = [&] { return target == TargetKind::PlayerBody || target == TargetKind::LeanPoint; };

    if (in.playerInReach) {
        const float d = in.playerDistance;
        // A hunter turns on the player without hearing him. For others, a gun that started firing
        // at 20 is heard until 22, but an object dropped at 19 masks it up to 21.5. An NPC busy
        // with another target doesn't switch, and once heardPlayer_ is set this branch is skipped.
        if (in.huntPlayer) {
            choose(TargetChoice::PlayerBody);
        } else if (!heardPlayer_ && in.weaponInHand && t < in.fireStartTime + kRecentShot && !in.silenced &&
                   t > in.dropTime + kDropQuiet && d < in.listenRange &&
                   (target == TargetKind::None || isPlayer())) {
            if (target == TargetKind::LeanPoint) {
                choose(TargetChoice::LeanPoint);
                pursueTarget_ = true;
            } else {
                choose(TargetChoice::PlayerBody);
            }
            hearPlayer(t);
            // Returns before any look, so targetVisible_ still holds the previous pass's answer.
            return choice;
        }
        if (d < in.attackRangeAmt) {
            const float lean = std::abs(in.leanAmount);
            // The two switches can't undo each other in one pass: this one needs a distance over 2
            // and a lean over 0.1, the next needs one of them to be smaller. Exactly on a
            // threshold the target stays.
            if (d > kLeanDistance && lean > kLeanAmount && target == TargetKind::PlayerBody &&
                (t < in.attackedTime + kHitMemory || heardPlayer_))
                choose(TargetChoice::LeanPoint);
            if ((d < kLeanDistance || lean < kLeanAmount) && target == TargetKind::LeanPoint)
                choose(TargetChoice::PlayerBody);
        }
    }

    if (!isPlayer() && target != TargetKind::Npc) {
        targetVisible_ = false;
        return choice;
    }

    targetPos_ = sight.aimPointFor(choice);
    const engine::Vec3 from = in.eye;
    targetDistance_ = glm::distance(from, targetPos_);
    // At zero distance there is no direction to normalise, so the facing stands in.
    targetDirection_ = targetDistance_ > 0 ? (targetPos_ - from) / targetDistance_ : in.forward;
    // Out of range counts as blocked without casting a ray.
    if (targetDistance_ > in.attackRangeAmt) {
        sightBlocked_ = true;
        targetVisible_ = false;
        return choice;
    }

    SightLook seen = sight.look(from, targetDirection_, targetDistance_, target);
    sightBlocked_ = false;

    // A cosine of -0.45 is about 117 degrees off the facing. Any one of alertness, a recent hit,
    // having heard the player, his sprinting or hunting lifts the blind spot.
    if (!in.huntPlayer && timeout_ < t && t > in.attackedTime + kHitMemory && isPlayer() && !heardPlayer_ &&
        !in.sprinting && glm::dot(targetDirection_, in.forward) < kRearBlindSpot) {
        sightBlocked_ = true;
        playerIsBehind_ = true;
        targetVisible_ = false;
        return choice;
    }
    playerIsBehind_ = false;
    // Replaced only by a new hit on the target; otherwise the last one stays.
    if (seen.struckTarget) attackHit_ = std::move(seen.hit);

    if (!seen.blocked) {
        pursueTarget_ = target == TargetKind::LeanPoint;
        targetVisible_ = true;
        return choice;
    }

    sightBlocked_ = true;
    // A fighting NPC target is heard through the wall while its shot is still ringing.
    if (target == TargetKind::Npc && !in.huntPlayer && in.targetAttackTime > t &&
        in.targetNpcDistance < in.listenRange) {
        alert(t);
        // Outlasts the shot: it is cleared by forgetHearing or when the target is gone.
        heardTarget_ = true;
    }
    targetVisible_ = false;
    return choice;
}

}  // namespace game
