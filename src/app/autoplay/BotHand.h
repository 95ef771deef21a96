#pragma once
// The hand on the look control: it turns the view toward a goal as a thumb dragging the screen
// or a mouse does (HandFigures), never straight onto it.
//
//   a jump     the goal jumps (a new soldier, a glance toward a shot): one ballistic movement of
//              the amplitude seen, in the time Fitts' law gives for that amplitude and the
//              goal's width, no faster than the peak turn rate, on a minimum-jerk profile; it
//              lands past the goal by the overshoot and spread by the endpoint spread;
//   settling   after landing the eye needs the tracking lag to see where the aim is; far off,
//              a smaller corrective movement follows, near it the tracking closes the rest;
//              all the while the eye pursues a moving goal at the speed it saw it move;
//   tracking   resting on the goal, the hand follows it by what the eye saw `trackingLag` ago
//              (the goal's motion then and the error then, less what the hand has turned
//              since), so a walking soldier is trailed and the gun's recoil, which the hand did
//              not make, is seen late and pulled down;
//   rest       a still aim wanders by restJitter, drawn anew a few times a second;
//   jolt       a miss-click throws this frame's turn off by up to missJolt, unseen until later.
//
// Draws come from the generator it is handed (the bot's own stream). Fixed-size history, no
// allocation. Units: degrees (pitch positive down), seconds.
#include <array>

#include "app/autoplay/BotSkill.h"
#include "platform/engine/Math.h"

namespace engine {
class Random;
}

namespace app {

class BotHand {
  public:
    explicit BotHand(const HandFigures& figures) : figures_(figures) {}

    // The turn of the view for this frame toward `goal` (yaw, pitch) that looks `width`
    // degrees wide (0: a glance, no finer than a dozen degrees), with the view now at `view`.
    engine::Vec2 turn(engine::Vec2 goal, float width, engine::Vec2 view, double now, float frameTime,
                      engine::Random& random);
    // Nothing to aim at: the hand lets go and the next goal is a fresh movement.
    void letGo();
    // A miss-click: the next turn is thrown off.
    void jolt(engine::Random& random);

    // A ballistic or corrective movement is under way.
    bool moving() const { return phase_ == Phase::Moving; }
    // Movements planned since the hand took hold of the goal (the first and its corrections).
    int movements() const { return movements_; }

  private:
    enum class Phase { Free, Moving, Settling, Tracking };
    struct Sample {
        engine::Vec2 error{0};      // goal minus view as the eye sees it in that frame
        engine::Vec2 goalStep{0};   // how far the goal moved that frame
        engine::Vec2 turned{0};     // what the hand turned that frame (jolts not included)
    };
    static constexpr int kHistory = 48;

    void plan(engine::Vec2 amplitude, float width, double now, engine::Random& random);
    const Sample& ago(int frames) const;
    engine::Vec2 perceivedError(int lagFrames) const;
    engine::Vec2 perceivedGoalSpeed(int lagFrames, float frameTime) const;

    HandFigures figures_;
    Phase phase_ = Phase::Free;
    std::array<Sample, kHistory> history_{};
    int newest_ = 0;
    int filled_ = 0;
    bool hasGoal_ = false;
    engine::Vec2 lastGoal_{0};
    bool lastGlance_ = false;
    // The movement under way.
    engine::Vec2 amplitude_{0};
    double moveStart_ = 0;
    float moveTime_ = 0;
    float moveDone_ = 0;  // the share of the profile covered so far
    double settleUntil_ = 0;
    int movements_ = 0;
    // How the resting aim wanders.
    engine::Vec2 wander_{0};
    double nextWander_ = 0;
    engine::Vec2 jolt_{0};
};

// A standard normal draw (a sum of four uniform draws, scaled).
float standardNormal(engine::Random& random);
// A reaction time drawn from its median and spread: log-normal, so a slow tail and never below
// a fifth of the median.
float drawReaction(const Reaction& reaction, engine::Random& random);
// The quickest reaction drawReaction can give.
float fastestReaction(const Reaction& reaction);

}  // namespace app
