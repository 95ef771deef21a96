#include "game/npc/NpcLocomotion.h"

#include "game/npc/NpcRules.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

using namespace npcrules;

bool NpcLocomotion::follow(float distance, double now, float arrival, float runSpeed, float walkSpeed) {
    if (distance <= arrival) return false;
    if (distance > kFollowRunFactor * arrival) {
        speedAmt_ = runSpeed;
        lastRunTime_ = now;
    } else if (now > lastRunTime_ + kFollowRunHold) {
        speedAmt_ = walkSpeed;
    }
    return true;
}

void NpcLocomotion::travel(nav::NavMeshAgent& legs, const engine::Vec3& destination) const {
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
    stepInterval_ = -1;
    return Gait::Stand;
}

bool NpcLocomotion::turnModel(float movingYaw, float idleYaw, float frameTime) {
    const float goal = stepInterval_ > 0 ? movingYaw : idleYaw;
    const float before = yawAmt_;
    yawAmt_ = engine::moveTowards(yawAmt_, goal, kModelTurnRate * frameTime);
    return yawAmt_ != before || !yawWritten_;
}

}  // namespace game
