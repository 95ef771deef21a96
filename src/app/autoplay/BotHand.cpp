#include "app/autoplay/BotHand.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"

namespace app {
namespace {

// A goal that moves less than this in a frame is followed, not jumped to (degrees); wider
// goals (a glance) take a wider step before they count as a jump.
constexpr float kLeastJump = 3;
// A glance needs no finer aim than this (degrees).
constexpr float kGlanceWidth = 12;
// Resting on the goal, an error this many widths off (and kLeastJump at least) is a new
// movement rather than a correction.
constexpr float kLostWidths = 4;
constexpr float kSmallest = 1e-4f;

// The minimum-jerk profile of a quick aimed movement: the share covered at `t` of its time.
float minimumJerk(float t) {
    return t * t * t * (10 + t * (-15 + 6 * t));
}

}  // namespace

float standardNormal(engine::Random& random) {
    // Four uniforms: variance 4/12, bell-shaped, bounded at ±3.46.
    const float sum = random.value() + random.value() + random.value() + random.value();
    return (sum - 2) * std::sqrt(3.f);
}

namespace {
constexpr float kNormalBound = 2 * 1.7320508f;  // standardNormal never goes past this
}

float drawReaction(const Reaction& reaction, engine::Random& random) {
    const float median = std::max(reaction.median, 0.01f);
    const float sigma = reaction.spread / median;
    return std::max(median * std::exp(sigma * standardNormal(random)), median / 5);
}

float fastestReaction(const Reaction& reaction) {
    const float median = std::max(reaction.median, 0.01f);
    return std::max(median * std::exp(-kNormalBound * reaction.spread / median), median / 5);
}

const BotHand::Sample& BotHand::ago(int frames) const {
    const int back = std::min(frames, std::max(filled_ - 1, 0));
    return history_[static_cast<std::size_t>((newest_ - back + kHistory) % kHistory)];
}

// The error the eye saw `lagFrames` ago, less what the hand has turned since (it knows its own
// movement; the recoil and the goal's motion since then it does not see yet).
engine::Vec2 BotHand::perceivedError(int lagFrames) const {
    engine::Vec2 error = ago(lagFrames).error;
    for (int k = 1; k <= lagFrames && k < filled_; ++k) error -= ago(k).turned;
    return error;
}

engine::Vec2 BotHand::perceivedGoalSpeed(int lagFrames, float frameTime) const {
    constexpr int kFrames = 4;
    engine::Vec2 moved{0};
    for (int k = 0; k < kFrames; ++k) moved += ago(lagFrames + k).goalStep;
    return moved / (kFrames * std::max(frameTime, kSmallest));
}

void BotHand::plan(engine::Vec2 amplitude, float width, double now, engine::Random& random) {
    const float distance = glm::length(amplitude);
    if (distance < kSmallest) {
        phase_ = Phase::Tracking;
        return;
    }
    const engine::Vec2 along = amplitude / distance;
    const engine::Vec2 across{-along.y, along.x};
    const float reach = 1 + figures_.overshoot + standardNormal(random) * figures_.endpointSpread;
    const float aside = standardNormal(random) * figures_.endpointSpread * 0.5f;
    amplitude_ = along * (distance * reach) + across * (distance * aside);
    const float fitts = figures_.fittsA + figures_.fittsB * std::log2(distance / width + 1);
    // A minimum-jerk movement peaks at 1.875 times its mean speed.
    moveTime_ = std::max(fitts, 1.875f * distance / std::max(figures_.peakTurn, 1.f));
    moveStart_ = now;
    moveDone_ = 0;
    phase_ = Phase::Moving;
    ++movements_;
}

engine::Vec2 BotHand::turn(engine::Vec2 goal, float width, engine::Vec2 view, double now, float frameTime,
                           engine::Random& random) {
    const bool glance = !(width > 0);
    width = glance ? kGlanceWidth : width;
    const engine::Vec2 error{engine::deltaAngle(view.x, goal.x), goal.y - view.y};
    engine::Vec2 goalStep{0};
    bool jumped = !hasGoal_;
    if (hasGoal_) {
        goalStep = {engine::deltaAngle(lastGoal_.x, goal.x), goal.y - lastGoal_.y};
        jumped = glm::length(goalStep) > std::max(2 * width, kLeastJump) || glance != lastGlance_;
    }
    hasGoal_ = true;
    lastGoal_ = goal;
    lastGlance_ = glance;

    if (now >= nextWander_) {
        wander_ = engine::Vec2{standardNormal(random), 0.6f * standardNormal(random)} * figures_.restJitter;
        nextWander_ = now + random.range(0.25f, 0.5f);
    }
    newest_ = (newest_ + 1) % kHistory;
    filled_ = std::min(filled_ + 1, kHistory);
    history_[static_cast<std::size_t>(newest_)] = {error + wander_, goalStep, engine::Vec2{0}};
    const float lag = std::max(figures_.trackingLag, kSmallest);
    const int lagFrames = std::clamp(static_cast<int>(std::lround(lag / std::max(frameTime, kSmallest))), 1, kHistory - 8);

    if (jumped) {
        movements_ = 0;
        plan(error + wander_, width, now, random);
    }
    engine::Vec2 out{0};
    switch (phase_) {
        case Phase::Moving: {
            // The swing, with the eye's pursuit of a moving goal on top of it.
            const float t = std::clamp(static_cast<float>((now + frameTime - moveStart_) / moveTime_), 0.f, 1.f);
            const float done = minimumJerk(t);
            out = amplitude_ * (done - moveDone_) + perceivedGoalSpeed(lagFrames, frameTime) * frameTime;
            moveDone_ = done;
            if (t >= 1) {
                phase_ = Phase::Settling;
                settleUntil_ = now + lag;
            }
            break;
        }
        case Phase::Settling:
            out = perceivedGoalSpeed(lagFrames, frameTime) * frameTime;
            if (now >= settleUntil_) {
                // Far off, another swing; near, the tracking closes the rest.
                const engine::Vec2 seen = perceivedError(lagFrames);
                if (glm::length(seen) > std::max(2 * width, kLeastJump)) plan(seen, width, now, random);
                else phase_ = Phase::Tracking;
            }
            break;
        case Phase::Tracking: {
            const engine::Vec2 seen = perceivedError(lagFrames);
            if (glm::length(seen) > std::max(kLostWidths * width, kLeastJump)) {
                plan(seen, width, now, random);
                break;
            }
            out = perceivedGoalSpeed(lagFrames, frameTime) * frameTime + seen * std::min(1.f, frameTime / lag);
            break;
        }
        case Phase::Free: break;
    }
    const float most = figures_.peakTurn * frameTime;
    if (const float length = glm::length(out); length > most) out *= most / length;
    history_[static_cast<std::size_t>(newest_)].turned = out;
    out += jolt_;
    jolt_ = engine::Vec2{0};
    return out;
}

void BotHand::letGo() {
    phase_ = Phase::Free;
    hasGoal_ = false;
    movements_ = 0;
}

void BotHand::jolt(engine::Random& random) {
    const float angle = random.range(0.f, glm::two_pi<float>());
    jolt_ = engine::Vec2{std::cos(angle), std::sin(angle)} * (figures_.missJolt * random.range(0.5f, 1.f));
}

}  // namespace app
