/*
 * Lays out the work of a balance run in three steps. balanceLevels() lists what can be played from
 * the mode table and the map folder, balanceRuns() multiplies that by skills and seeds, and
 * childCommand() turns one run into an argument list. Levels and runs carry pointers into the mode
 * table, so the table must outlive them all.
 */
#include "app/balance/BalancePlan.h"

#include <algorithm>

#include "app/autoplay/RunReport.h"
#include "game/maps/MapFile.h"
#include "platform/engine/Scene.h"

namespace app {

std::string BalanceLevel::label() const {
    std::string text = mode->name;
    if (mode->levels) text += " " + std::to_string(level);
    return text;
}

std::vector<BalanceLevel> balanceLevels(const std::filesystem::path& assets, const game::ModeTable& modes) {
    const std::vector<game::maps::MapPlan> maps = game::maps::readMapFolder(assets / "maps");
    std::vector<const game::ModeInfo*> order;
    for (const game::ModeInfo& mode : modes.all()) order.push_back(&mode);
    // Stable, so modes with equal limits keep the table's order: limits 0, 180, 0, 300 come out as
    // 300, 180, 0, 0, with the two zeros as they stood.
    std::stable_sort(order.begin(), order.end(), [](const game::ModeInfo* a, const game::ModeInfo* b) {
        return a->timeLimit > b->timeLimit;
    });
    std::vector<BalanceLevel> levels;
    for (const game::ModeInfo* mode : order) {
        if (!mode->levels) {
            levels.push_back({mode, 0});
            continue;
        }
        // Checked before the index is used below, so a mode that points past the last map stops
        // the plan with its name in the message.
        if (mode->mapIndex >= static_cast<int>(maps.size()))
            throw engine::SceneError("mode \"" + mode->name + "\" plays map " +
                                     std::to_string(mode->mapIndex) + ", but assets/maps holds " +
                                     std::to_string(maps.size()) + " maps");
        const game::maps::MapPlan& plan = maps[static_cast<std::size_t>(mode->mapIndex)];
        for (int level = 0; level < static_cast<int>(plan.levels.size()); ++level) levels.push_back({mode, level});
    }
    return levels;
}

std::vector<BalanceRun> balanceRuns(const std::vector<BalanceLevel>& levels, const std::vector<float>& skills,
                                    int seeds) {
    std::vector<BalanceRun> runs;
    // A negative `seeds` would become a huge size in the cast, so it counts as 0 here, and the
    // loops then add no runs. 10 levels, 4 skills and 5 seeds reserve 200.
    runs.reserve(levels.size() * skills.size() * static_cast<std::size_t>(std::max(seeds, 0)));
    for (const BalanceLevel& level : levels)
        for (const float skill : skills)
            for (int seed = 1; seed <= seeds; ++seed) runs.push_back({level, static_cast<std::uint64_t>(seed), skill});
    return runs;
}

std::vector<std::string> childCommand(const ChildSetup& setup, const BalanceRun& run,
                                      const std::filesystem::path& prefs) {
    // Each flag and its value are separate elements, the program first. A mode without levels
    // still passes its level, 0.
    std::vector<std::string> command = {setup.program.string(),
                                        "--headless",
                                        "--autoplay",
                                        "--mode",
                                        run.level.mode->name,
                                        "--level",
                                        std::to_string(run.level.level),
                                        "--seed",
                                        std::to_string(run.seed)};
    command.insert(command.end(), {"--skill", skillText(run.skill), "--hands", std::string(handsWord(setup.hands))});
    command.insert(command.end(), {"--assets", setup.assets.string(), "--prefs", prefs.string()});
    return command;
}

}  // namespace app
