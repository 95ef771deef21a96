#pragma once
// How good a player the autoplay bot is: four people (novice, casual, skilled, expert), each
// with a thumb on a phone's screen (touch) or a hand on a mouse. The figures are one table in
// BotSkill.cpp, each with where it comes from; a skill given as a number 0..1 lies between the
// four people (0 novice, 1/3 casual, 2/3 skilled, 1 expert), its figures interpolated.
//
// Units: seconds, degrees, degrees per second.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The named people's levels.
inline constexpr float kNoviceLevel = 0, kCasualLevel = 1.f / 3, kSkilledLevel = 2.f / 3, kExpertLevel = 1;
inline constexpr float kPeopleLevels[] = {kNoviceLevel, kCasualLevel, kSkilledLevel, kExpertLevel};
// Whether `level` is that person's (as read back from a line or a command line).
inline bool isPerson(float level, float person) {
    return level > person - 1e-4f && level < person + 1e-4f;
}

enum class BotHands : std::uint8_t { Touch, Mouse };
std::string_view handsWord(BotHands hands);  // "touch", "mouse"
std::optional<BotHands> parseHands(std::string_view text);

// A reaction: the time from an event on screen or in the ears to the first movement it starts,
// drawn per event as a skewed bell (most reactions near the median, a slow tail).
struct Reaction {
    float median = 0.4f;
    float spread = 0.1f;  // about one standard deviation
};

// The hand that turns the view: how a thumb dragging the screen or a mouse moves.
struct HandFigures {
    // Fitts' law: a movement of amplitude A onto a target W wide takes a + b·log2(A/W + 1).
    float fittsA = 0.15f;   // seconds
    float fittsB = 0.2f;    // seconds per bit
    float peakTurn = 600;   // the fastest the view swings, degrees per second
    float overshoot = 0.08f;    // mean share of a movement's amplitude it lands past its goal
    float endpointSpread = 0.07f;  // standard deviation of where it lands, share of the amplitude
    float restJitter = 0.3f;   // degrees: how still the aim rests on a still target
    float trackingLag = 0.2f;  // seconds: what the eye sees the hand answers this late
    float missClick = 0.03f;   // chance a press of fire jolts the aim off as it fires
    float missJolt = 2;        // degrees such a jolt throws the aim
};

struct BotSkill {
    float level = 2.f / 3;  // 0 novice .. 1 expert
    BotHands hands = BotHands::Touch;
    Reaction sight;  // a soldier shows on screen -> the aim starts toward him
    Reaction sound;  // a shot heard -> the view starts to turn toward it
    Reaction hit;    // the hit marker lights -> the view starts to turn toward it
    HandFigures hand;
    // Tactics.
    float coverHealthShare = 0.7f;  // hurt below this share under fire, it seeks cover
    float coverSearch = 10;         // how far it looks for cover, units
    float coverSeconds = 2.5f;      // stays behind it at least this long
    bool topsUpClip = true;         // reloads a half-empty clip in a quiet moment
    float forgetReload = 0;         // chance an empty clip is noticed only after a second or two
    bool strafes = true;            // steps sideways between shots
    bool aimsAtHead = true;         // aims for the head within 30 units

    // A named person, or none for another word.
    static std::optional<BotSkill> named(std::string_view name, BotHands hands);
    // The skill at `level` 0..1 (clamped), between the named people.
    static BotSkill at(float level, BotHands hands = BotHands::Touch);
};

// "novice", "casual", "skilled", "expert" for a level one of them has, else its number.
std::string skillText(float level);
// A name or a number 0..1; none for anything else.
std::optional<float> parseSkill(std::string_view text);

}  // namespace app
