#include "app/balance/BalancePlan.h"

#include <algorithm>
#include <array>

#include "app/autoplay/RunReport.h"
#include "game/maps/MapFile.h"

namespace app {
namespace {

using game::GameMode;

constexpr std::array kPlayOrder = {GameMode::TeamDeathmatch, GameMode::Survival, GameMode::SandCity,
                                   GameMode::Tunnel, GameMode::Shipment};

}  // namespace

std::string BalanceLevel::label() const {
    const game::ModeInfo* info = game::modeInfo(static_cast<int>(mode));
    std::string text(modeWord(mode));
    if (info && info->levelKey) text += " " + std::to_string(level);
    return text;
}

std::vector<BalanceLevel> balanceLevels(const std::filesystem::path& assets) {
    const std::vector<game::maps::MapPlan> maps = game::maps::readMapFolder(assets / "maps");
    std::vector<BalanceLevel> levels;
    for (const GameMode mode : kPlayOrder) {
        const game::ModeInfo* info = game::modeInfo(static_cast<int>(mode));
        if (!info->levelKey) {
            levels.push_back({mode, 0});
            continue;
        }
        const game::maps::MapPlan& plan = maps.at(static_cast<std::size_t>(info->mapIndex));
        for (int level = 0; level < static_cast<int>(plan.levels.size()); ++level) levels.push_back({mode, level});
    }
    return levels;
}

std::vector<BalanceRun> balanceRuns(const std::vector<BalanceLevel>& levels, int seeds) {
    std::vector<BalanceRun> runs;
    runs.reserve(levels.size() * static_cast<std::size_t>(std::max(seeds, 0)));
    for (const BalanceLevel& level : levels)
        for (int seed = 1; seed <= seeds; ++seed) runs.push_back({level, static_cast<std::uint64_t>(seed)});
    return runs;
}

std::vector<std::string> childCommand(const ChildSetup& setup, const BalanceRun& run,
                                      const std::filesystem::path& prefs) {
    std::vector<std::string> command = {setup.program.string(), "--headless", "--autoplay", "--mode",
                                        std::string(modeWord(run.level.mode)), "--level",
                                        std::to_string(run.level.level), "--seed", std::to_string(run.seed)};
    if (setup.skill) command.insert(command.end(), {"--skill", shortestText(*setup.skill)});
    command.insert(command.end(), {"--assets", setup.assets.string(), "--prefs", prefs.string()});
    return command;
}

}  // namespace app
