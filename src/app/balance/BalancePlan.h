#pragma once
// What a balance run plays: every level of every mode (assets/modes.json), each by every person
// asked for (the bot's skills) over a number of seeds, and the command line of the child process
// that plays one of them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/BotSkill.h"
#include "game/common/GameMode.h"

namespace app {

// One level of one mode; a mode without levels (survival, team deathmatch) has the one level 0.
struct BalanceLevel {
    const game::ModeInfo* mode = nullptr;  // of a table that outlives the level
    int level = 0;

    std::string label() const;  // "sand-city 3", "survival"
    bool operator==(const BalanceLevel&) const = default;
};

struct BalanceRun {
    BalanceLevel level;
    std::uint64_t seed = 0;
    float skill = 0;  // BotSkill's level
};

// The modes whose bot plays longest first (team deathmatch, then survival: the pool starts them
// early), else in the table's order, each mode with levels with as many as its map file under
// `assets`/maps holds. Throws engine::SceneError naming a map file that does not read.
std::vector<BalanceLevel> balanceLevels(const std::filesystem::path& assets, const game::ModeTable& modes);

// Every level by every skill over seeds 1..seeds, level by level, skill by skill.
std::vector<BalanceRun> balanceRuns(const std::vector<BalanceLevel>& levels, const std::vector<float>& skills,
                                    int seeds);

struct ChildSetup {
    std::filesystem::path program;  // the deathmode executable
    std::filesystem::path assets;
    BotHands hands = BotHands::Touch;
};

// The argv of the child that plays `run` on the fresh save `prefs`.
std::vector<std::string> childCommand(const ChildSetup& setup, const BalanceRun& run,
                                      const std::filesystem::path& prefs);

}  // namespace app
