/*
 * Works out where a squad mate should go to stay off the player's aim, and keeps the speed, step
 * rhythm and yaw of a moving NPC. The geometry is stateless. Speed flows from setSpeedAmt or
 * follow into travel, which hands it to the legs. pace and stand set the step interval that
 * turnModel reads to tell moving from standing, so they must run before it in a frame.
 */
#include "game/npc/NpcLocomotion.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "game/npc/NpcRules.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

using namespace npcrules;

namespace {

// `at` seen from the player's eye on the ground plane: how far ahead along his aim, how far to
// its right, and the aim's forward and right; false when he looks straight up or down.
struct AimFrame {
    engine::Vec2 forward{0}, right{0};
    // `aside` is signed: positive to the right of the aim, negative to the left.
    float ahead = 0, aside = 0;
    // Zero counts as right, so a mate exactly on the aim line still gets a side to step to.
    float side() const { return aside < 0 ? -1.f : 1.f; }
};

bool frameOf(const engine::Vec3& eye, const engine::Vec3& aim, const engine::Vec3& at, AimFrame& f) {
    const engine::Vec2 along{aim.x, aim.z};
    const float length = glm::length(along);
    // A vertical aim has no direction on the ground, and dividing by its zero length would spoil
    // the frame.
    if (length <= 0) return false;
    f.forward = along / length;
    // Looking along +z, forward is (0, 1) in x and z, and right becomes (1, 0), which is +x.
    f.right = {f.forward.y, -f.forward.x};
    const engine::Vec2 offset{at.x - eye.x, at.z - eye.z};
    f.ahead = glm::dot(offset, f.forward);
    f.aside = glm::dot(offset, f.right);
    return true;
}

}  // namespace

std::optional<engine::Vec3> NpcLocomotion::outOfLineOfFire(const engine::Vec3& eye, const engine::Vec3& aim,
                                                            const engine::Vec3& at) {
    AimFrame f;
    if (!frameOf(eye, aim, at, f)) return std::nullopt;
    // A mate level with the eye or behind it, or exactly at the half width, is not in the way.
    if (f.ahead <= 0 || f.ahead > kLineOfFireReach || std::abs(f.aside) >= kLineOfFireHalfWidth) return std::nullopt;
    // Keeps the distance ahead and changes only the sideways offset: a mate 10 ahead and 1 to the
    // right is sent to 10 ahead and 3 to the right, well outside the 1.5 half width.
    const engine::Vec2 spot = engine::Vec2{eye.x, eye.z} + f.forward * f.ahead + f.right * (f.side() * kLineOfFireClearance);
    return engine::Vec3{spot.x, at.y, spot.y};
}

engine::Vec3 NpcLocomotion::followGoal(const engine::Vec3& eye, const engine::Vec3& aim, const engine::Vec3& playerAt,
                                       const engine::Vec3& at) {
    AimFrame f;
    if (!frameOf(eye, aim, at, f) || f.ahead <= 0) return playerAt;
    const engine::Vec2 side = f.right * (f.side() * kLineOfFireClearance);
    return playerAt + engine::Vec3{side.x, 0, side.y};
}

bool NpcLocomotion::follow(float distance, double now, float arrival, float runSpeed, float walkSpeed) {
    if (distance <= arrival) return false;
    // With an arrival radius of 4, it runs beyond 8. Between 4 and 8 it drops to a walk only when
    // over 2 seconds have passed since the last run choice; until then the speed stays as it was,
    // which avoids flicker around 8.
    if (distance > kFollowRunFactor * arrival) {
        speedAmt_ = runSpeed;
        lastRunTime_ = now;
    } else if (now > lastRunTime_ + kFollowRunHold) {
        speedAmt_ = walkSpeed;
    }
    return true;
}

void NpcLocomotion::travel(nav::NavMeshAgent& legs, const engine::Vec3& destination) const {
    // When the destination is refused, the legs keep their earlier stop state and speed.
    if (legs.setDestination(destination)) {
        legs.setStopped(false);
        legs.speed = speedAmt_;
    }
}

Gait NpcLocomotion::pace(float speed, bool hasPath, float walkSpeed, float walkStepTime, float runStepTime) {
    if (speed > walkSpeed && hasPath) {
        stepInterval_ = runStepTime;
        return Gait::Run;
    }
    if (speed > 0 && hasPath) {
        stepInterval_ = walkStepTime;
        return Gait::Walk;
    }
    // turnModel takes any interval that is not positive as standing.
    stepInterval_ = -1;
    return Gait::Stand;
}

bool NpcLocomotion::turnModel(float movingYaw, float idleYaw, float frameTime) {
    const float goal = stepInterval_ > 0 ? movingYaw : idleYaw;
    const float before = yawAmt_;
    // At 180 degrees per second, a frame of 1/60 s turns the offset by at most 3 degrees.
    yawAmt_ = engine::moveTowards(yawAmt_, goal, kModelTurnRate * frameTime);
    // Until yawApplied is called this returns true even without a change, so the initial offset
    // gets applied as well.
    return yawAmt_ != before || !yawWritten_;
}

}  // namespace game
