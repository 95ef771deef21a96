/*
 * Turns what the bot sees into presses on the script source of the input hub. Each frame runs a
 * fixed chain: the senses fill the view, the brain makes an intent from it, the navigator adds a
 * steering, and the press step works the controls from all three. Brain, navigator and hand draw
 * from one generator in that order, so an added or moved draw changes every later decision of a
 * seeded run. The trace comes last and only reads what the frame settled.
 */
#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/touch/InputHub.h"

namespace app {
namespace {

constexpr touch::Source kBotHand = touch::Source::Script;
constexpr float kWalkingPitch = 5;  // eyes a little down the road while walking
constexpr std::uint64_t kBotStream = 0x626f74;  // the bot's stream apart from the game's of the same seed
constexpr float kStickSteps = 64;               // as an 8-bit pad reports its stick

// Rounds to the nearest step: 0.7 is 44.8 steps, goes to 45 and comes out as 0.703125.
float padStep(float axis) {
    return std::round(axis * kStickSteps) / kStickSteps;
}

// Whole counts of `wanted` plus what was left over, the rest kept in `carry`.
float wholeCounts(float wanted, float& carry) {
    // With 2.6 wanted and 0.7 carried, 3 goes out and 0.3 stays. Truncation works toward zero, so
    // the carry keeps the sign of the total and stays under one count either way.
    const float total = wanted + carry;
    const float whole = std::trunc(total);
    carry = total - whole;
    return whole;
}

}  // namespace

engine::Vec2 stickFor(const engine::Vec3& direction, float viewYaw) {
    const float yaw = glm::radians(viewYaw);
    // Yaw 0 faces +z and yaw 90 faces +x. At yaw 90 a direction of (1, 0, 0) gives the stick (0,
    // 1), straight ahead.
    const engine::Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
    const engine::Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    return {glm::dot(direction, right), glm::dot(direction, forward)};
}

AutoplayBot::AutoplayBot(const BotSkill& skill, std::uint64_t seed, BotPlan plan)
    : brain_(skill, plan), hand_(skill.hand), random_(seed ^ kBotStream) {
    navigator_.coverSearch = skill.coverSearch;
    view_.soldiers.reserve(64);
}

void AutoplayBot::beforeFrame(engine::Engine& engine) {
    senses_.sense(engine, view_);
    intent_ = brain_.decide(view_, random_);
    const Steering steering = navigator_.steer(engine, view_, intent_, random_);
    press(engine, steering);
    if (trace_) traceChange(engine);
}

void AutoplayBot::traceChange(engine::Engine& engine) {
    char line[200];
    // Tested ahead of the early return below, since the bot can get stuck without its move or view
    // changing.
    if (navigator_.stuckEpisodes() != tracedStuck_) {
        tracedStuck_ = navigator_.stuckEpisodes();
        std::snprintf(line, sizeof line, "bot %.2f s: stuck at (%.1f %.1f %.1f) on the way to %s: hop and side-step",
                      view_.now, view_.feet.x, view_.feet.y, view_.feet.z, botMoveName(intent_.move));
        engine.log().write(line);
    }
    // Compares only the number of soldiers, so one replacing another in the same frame writes no
    // line.
    if (intent_.move == tracedMove_ && view_.soldiers.size() == tracedSeen_ && view_.playing == tracedPlaying_)
        return;
    tracedMove_ = intent_.move;
    tracedSeen_ = view_.soldiers.size();
    tracedPlaying_ = view_.playing;
    std::snprintf(line, sizeof line,
                  "bot %.2f s: %s, hit points %.0f/%.0f, clip %d/%d, %zu in sight -> %s (%.1f %.1f)", view_.now,
                  view_.playing ? "playing" : "out of play", view_.health, view_.maxHealth, view_.ammo, view_.clipSize,
                  view_.soldiers.size(), botMoveName(intent_.move), intent_.place.x, intent_.place.z);
    engine.log().write(line);
}

void AutoplayBot::press(engine::Engine& engine, const Steering& steering) {
    touch::InputHub* hub = touch::InputHub::of(engine);
    if (!hub) return;
    if (!view_.playing) {
        hub->releaseAll(kBotHand);
        return;
    }
    const engine::Vec2 stick = stickFor(steering.direction, view_.viewYaw);
    hub->setAxis(kBotHand, touch::Axis::MoveX, padStep(stick.x));
    hub->setAxis(kBotHand, touch::Axis::MoveY, padStep(stick.y));

    // The hand swings the view toward what it wants to see, as a thumb or a mouse would.
    engine::Vec2 turn{0};
    if (intent_.turn || steering.hasHeading) {
        // A look the brain asks for wins over the way ahead, which has no target width.
        const engine::Vec2 goal = intent_.turn ? engine::Vec2{intent_.lookYaw, intent_.lookPitch}
                                               : engine::Vec2{steering.heading, kWalkingPitch};
        if (intent_.missClick) hand_.jolt(random_);
        turn = hand_.turn(goal, intent_.turn ? intent_.aimWidth : 0.f, {view_.viewYaw, view_.viewPitch}, view_.now,
                          view_.frameTime, random_);
    } else {
        hand_.letGo();
    }
    // The floor keeps the divisions below finite when the view reports zero degrees per unit.
    const float perUnit = std::max(view_.lookDegreesPerUnit, 1e-4f);
    hub->addAxis(kBotHand, touch::Axis::LookX, wholeCounts(turn.x / perUnit, lookCarryX_));
    hub->addAxis(kBotHand, touch::Axis::LookY, wholeCounts(-turn.y / perUnit, lookCarryY_));  // + looks up

    hub->setHeld(kBotHand, touch::Action::Fire, intent_.fire);
    hub->setHeld(kBotHand, touch::Action::Aim, intent_.aim);
    hub->setHeld(kBotHand, touch::Action::Sprint, intent_.sprint && !intent_.aim);
    if (intent_.reload) hub->tap(kBotHand, touch::Action::Reload);
    if (steering.jump) hub->tap(kBotHand, touch::Action::Jump);
}

}  // namespace app
