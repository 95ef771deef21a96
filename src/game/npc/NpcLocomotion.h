#pragma once
// How an NPC gets about: the speed of its next travel order (`speedAmt`), its gait and footstep
// rhythm (`stepInterval`), the follower's run-or-walk rule, and the model's yaw offset. The agent
// moves its legs through it; every write of these values happens here.
#include <optional>

#include "platform/engine/Math.h"

namespace nav {
class NavMeshAgent;
}

namespace game {

enum class Gait : unsigned char { Stand, Walk, Run };

class NpcLocomotion {
  public:
    float speedAmt() const { return speedAmt_; }
    float stepInterval() const { return stepInterval_; }  // -1 while standing
    float yawAmt() const { return yawAmt_; }

    // The speed of the next travel order.
    void setSpeedAmt(float speed) { speedAmt_ = speed; }

    // A follower `distance` from the player: false when it has arrived (within `arrival`), else
    // the speed of its travel: running beyond twice the radius, and a while after, then walking.
    bool follow(float distance, double now, float arrival, float runSpeed, float walkSpeed);

    // A squad mate at `at` and the player's view from `eye` along `aim`: the spot beside the line
    // of fire (on the side it stands, kLineOfFireClearance from it) when it stands in that line
    // within kLineOfFireReach, else nothing. Measured on the ground plane: a mate below the aim
    // still blocks it.
    static std::optional<engine::Vec3> outOfLineOfFire(const engine::Vec3& eye, const engine::Vec3& aim,
                                                       const engine::Vec3& at);
    // Where a squad mate at `at` following the player (at `playerAt`, his view from `eye` along
    // `aim`) heads: for the player himself from behind his view, else for his side (the mate's
    // side, kLineOfFireClearance off his aim), so that its way back never crosses his aim.
    static engine::Vec3 followGoal(const engine::Vec3& eye, const engine::Vec3& aim, const engine::Vec3& playerAt,
                                   const engine::Vec3& at);

    // Sends `legs` to `destination` at speedAmt; a point off the mesh goes nowhere.
    void travel(nav::NavMeshAgent& legs, const engine::Vec3& destination) const;

    // The gait of moving at `speed` on a path (faster than `walkSpeed` runs), with its step
    // interval; without a path or speed it stands.
    Gait pace(float speed, bool hasPath, float walkSpeed, float walkStepTime, float runStepTime);
    void stand() { stepInterval_ = -1; }

    // Turns the model's yaw offset toward `movingYaw` while moving, else `idleYaw`, for one
    // frame of `frameTime`; true when it changed or was never applied (yawApplied then).
    bool turnModel(float movingYaw, float idleYaw, float frameTime);
    void yawApplied() { yawWritten_ = true; }

  private:
    float speedAmt_ = 1;
    double lastRunTime_ = 0;  // a follower last chose to run
    float stepInterval_ = 0;
    float yawAmt_ = 0;
    bool yawWritten_ = false;
};

}  // namespace game
