#include "app/autoplay/BotSkill.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "app/autoplay/RunReport.h"

namespace app {
namespace {

struct Person {
    const char* name;
    Reaction sight, sound, hit;
    HandFigures touch, mouse;
    float coverHealthShare, coverSearch, coverSeconds;
    bool topsUpClip;
    float forgetReload;
    bool strafes, aimsAtHead;
};

// Where the figures come from. What is measured is cited; what is assumed says so.
//
// Reactions. A simple visual reaction in the laboratory takes 0.2-0.25 s (Welford 1980; browser
// reaction tests, display lag included, give a median near 0.27 s). Noticing a soldier in a
// 3D scene is a search and a recognition on top of it, and a choice grows the time by about
// 0.15 s per bit (Hick 1952, Hyman 1953): assumed 0.1 s more for an expert, 0.4 s more for a
// novice. A sound is heard sooner (auditory simple reactions 0.15-0.17 s) but turning to it
// needs its direction judged: assumed a little slower than sight. The hit marker is a bright
// flash near the middle of the screen with four places to be (two bits): a little quicker
// than sight. Spreads: the coefficient of variation of choice reactions, about 0.2-0.25.
//
// Hands, mouse. Pointing with a mouse measures 3.7-4.9 bits/s of throughput in ISO 9241-9
// studies (MacKenzie 1992; Soukoreff & MacKenzie 2004), b = 0.2-0.27 s/bit, a = 0.1-0.2 s.
// Aiming in a shooter asks less than a click on a button (the shot may go as the crosshair
// crosses the body; the next movement corrects what is left), and players train it: assumed
// b = 0.16 s/bit for a newcomer (6 bits/s) down to 0.08 for an expert (12 bits/s, as players of
// aim trainers reach), a = 0.15 to 0.08 s. Flicks of a practised player reach 1000 degrees/s
// and more; a newcomer's are assumed a third of that.
// Hands, touch. A thumb tapping a phone's screen points at 4-6 bits/s, but turning the view is
// a relative drag limited by the thumb's travel, nearer to a thumbstick, which measures
// 1.5-2 bits/s (Natapov, Castellucci & MacKenzie 2009): assumed b = 0.22 s/bit (4.5 bits/s)
// for a newcomer to 0.12 (8 bits/s) for an expert, with the same loosening as the mouse's, a = 0.2
// to 0.11 s, a slower peak (a swipe across the right
// half of the screen in 0.15-0.3 s), more jitter (a thumb on glass rolls; contact offsets of
// 1-4 mm, Holz & Baudisch 2010) and more miss-presses (the fire button is found by feel).
// Landing. Fast aimed movements land with a spread of 5-10 % of their amplitude (Schmidt et al.
// 1979; Meyer et al. 1988's submovements) and, swung fast, past the goal: overshoot assumed 4 %
// for an expert to 12 % for a novice, 3 points more by thumb.
// Rest. Physiological tremor moves a fingertip by 0.1-0.5 mm at 8-12 Hz (Elble & Koller 1990):
// a tenth to half a degree at common mouse settings; a thumb more.
// Tracking. A person closing the loop on a moving target answers with an effective delay of
// 0.1-0.25 s (McRuer & Jex 1967, the crossover model); a thumb assumed 0.03 s later.
// Miss-clicks: assumed, 1.5 % to 8 % of presses by mouse (the click jerks the hand), half
// as many again by thumb.
// Tactics: assumed, from watching newcomers: a novice breaks cover late and comes out too soon,
// settles for the nearest wall, never tops up a clip and sometimes stands with an empty one.
constexpr std::array<Person, 4> kPeople{{
    {"novice",
     {0.65f, 0.16f}, {0.7f, 0.18f}, {0.6f, 0.15f},
     {0.2f, 0.22f, 200, 0.15f, 0.16f, 0.9f, 0.29f, 0.12f, 3},
     {0.15f, 0.16f, 350, 0.12f, 0.12f, 0.5f, 0.26f, 0.08f, 1.5f},
     0.35f, 5, 1.f, false, 0.5f, false, false},
    {"casual",
     {0.5f, 0.12f}, {0.55f, 0.13f}, {0.45f, 0.11f},
     {0.16f, 0.18f, 280, 0.12f, 0.12f, 0.6f, 0.24f, 0.08f, 3},
     {0.12f, 0.13f, 550, 0.09f, 0.09f, 0.3f, 0.21f, 0.05f, 1.5f},
     0.55f, 8, 2.f, false, 0.15f, false, false},
    {"skilled",
     {0.4f, 0.09f}, {0.42f, 0.1f}, {0.35f, 0.08f},
     {0.13f, 0.15f, 360, 0.09f, 0.09f, 0.4f, 0.2f, 0.05f, 2.5f},
     {0.1f, 0.1f, 800, 0.06f, 0.07f, 0.2f, 0.17f, 0.03f, 1.2f},
     0.7f, 10, 2.5f, true, 0, true, true},
    {"expert",
     {0.32f, 0.07f}, {0.34f, 0.08f}, {0.28f, 0.06f},
     {0.11f, 0.12f, 450, 0.07f, 0.065f, 0.3f, 0.16f, 0.025f, 2},
     {0.08f, 0.08f, 1100, 0.04f, 0.05f, 0.12f, 0.13f, 0.015f, 1},
     0.75f, 12, 3.f, true, 0, true, true},
}};

static_assert(std::size(kPeopleLevels) == kPeople.size());
constexpr float levelOf(std::size_t person) { return kPeopleLevels[person]; }

Reaction mix(const Reaction& a, const Reaction& b, float t) {
    return {std::lerp(a.median, b.median, t), std::lerp(a.spread, b.spread, t)};
}

HandFigures mix(const HandFigures& a, const HandFigures& b, float t) {
    return {std::lerp(a.fittsA, b.fittsA, t),         std::lerp(a.fittsB, b.fittsB, t),
            std::lerp(a.peakTurn, b.peakTurn, t),     std::lerp(a.overshoot, b.overshoot, t),
            std::lerp(a.endpointSpread, b.endpointSpread, t), std::lerp(a.restJitter, b.restJitter, t),
            std::lerp(a.trackingLag, b.trackingLag, t), std::lerp(a.missClick, b.missClick, t),
            std::lerp(a.missJolt, b.missJolt, t)};
}

}  // namespace

std::string_view handsWord(BotHands hands) {
    return hands == BotHands::Mouse ? "mouse" : "touch";
}

std::optional<BotHands> parseHands(std::string_view text) {
    if (text == "touch") return BotHands::Touch;
    if (text == "mouse") return BotHands::Mouse;
    return std::nullopt;
}

BotSkill BotSkill::at(float level, BotHands hands) {
    const float clamped = std::isfinite(level) ? std::clamp(level, 0.f, 1.f) : 0.f;
    const float scaled = clamped * (kPeople.size() - 1);
    const std::size_t low = std::min(static_cast<std::size_t>(scaled), kPeople.size() - 2);
    const float t = scaled - static_cast<float>(low);
    const Person& a = kPeople[low];
    const Person& b = kPeople[low + 1];
    // A level a hair below a person's (2/3 in floats) rounds to him: his habits hold at his level.
    const Person& habits = t > 0.999f ? b : a;
    BotSkill s;
    s.level = clamped;
    s.hands = hands;
    s.sight = mix(a.sight, b.sight, t);
    s.sound = mix(a.sound, b.sound, t);
    s.hit = mix(a.hit, b.hit, t);
    s.hand = hands == BotHands::Mouse ? mix(a.mouse, b.mouse, t) : mix(a.touch, b.touch, t);
    s.coverHealthShare = std::lerp(a.coverHealthShare, b.coverHealthShare, t);
    s.coverSearch = std::lerp(a.coverSearch, b.coverSearch, t);
    s.coverSeconds = std::lerp(a.coverSeconds, b.coverSeconds, t);
    s.forgetReload = std::lerp(a.forgetReload, b.forgetReload, t);
    s.topsUpClip = habits.topsUpClip;
    s.strafes = habits.strafes;
    s.aimsAtHead = habits.aimsAtHead;
    return s;
}

std::optional<BotSkill> BotSkill::named(std::string_view name, BotHands hands) {
    for (std::size_t i = 0; i < kPeople.size(); ++i)
        if (name == kPeople[i].name) return at(levelOf(i), hands);
    return std::nullopt;
}

std::string skillText(float level) {
    for (std::size_t i = 0; i < kPeople.size(); ++i)
        if (isPerson(level, levelOf(i))) return kPeople[i].name;
    return shortestText(level);
}

std::optional<float> parseSkill(std::string_view text) {
    for (std::size_t i = 0; i < kPeople.size(); ++i)
        if (text == kPeople[i].name) return levelOf(i);
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !(value >= 0 && value <= 1)) return std::nullopt;
    return value;
}

}  // namespace app
