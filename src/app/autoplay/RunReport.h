#pragma once
// The outcome of one autoplayed run, as one line of text: the autoplay run prints it as the last
// line of its standard output and the balance runner reads it back from each child.
//
//   outcome mode=sand-city level=3 seed=7 skill=casual hands=touch result=won time=123.4
//           coins=500 deaths=0 kills=5 top_damage=Soldier_2 stuck=0 lowest_health=41 score=0-0
//
// One line, space-separated key=value pairs after the word "outcome"; values hold no spaces (a
// name's spaces and other blanks become '_'; no NPC is written "-"). Times are game seconds,
// written with one decimal. The mode is its word in assets/modes.json (lower-case letters, digits
// and '-'), read as such: which modes exist is the table's business, not the line's. Keys the
// reader does not know are skipped, so a newer writer can add some; a missing, repeated or
// malformed known key makes the line unreadable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/autoplay/BotSkill.h"

namespace app {

enum class RunResult { Won, Lost, Timeout };
std::string_view resultWord(RunResult result);
std::optional<RunResult> parseResult(std::string_view text);

struct RunReport {
    std::string mode = "sand-city";  // the mode's word
    int level = 0;
    std::uint64_t seed = 0;
    float skill = 0.5f;    // BotSkill's level; written as the person's name where it is one's
    BotHands hands = BotHands::Touch;
    RunResult result = RunResult::Timeout;
    double time = 0;       // game seconds from the start of play to the result
    int coins = 0;         // earned in this run
    int deaths = 0;        // the player's
    int kills = 0;         // NPCs the player killed
    std::string topDamage;  // object name of the NPC that hurt the player most; empty: none did
    int stuck = 0;         // episodes of an NPC stuck on its path
    int lowestHealth = 100;  // the player's lowest hit points in play, whole percent of his most
    int teamScore = 0, enemyScore = 0;  // team deathmatch: the kills of his side and of theirs

    std::string line() const;

    // The report of an outcome line; none when it is not one. `why`, when given, receives what
    // is wrong with it.
    static std::optional<RunReport> parse(std::string_view line, std::string* why = nullptr);
    // The last outcome line of a run's whole output, read as parse() reads one.
    static std::optional<RunReport> lastIn(std::string_view output, std::string* why = nullptr);

    bool operator==(const RunReport&) const = default;
};

// The shortest text that reads back as the same float (a skill on a line or a command line).
std::string shortestText(float value);

// A name as an outcome value: blanks become '_', an empty name becomes "-".
std::string outcomeName(std::string_view name);

}  // namespace app
