// The autoplay bot plays the real game under the sanitizers over every mode, many levels, seeds,
// skills and guns, each run a child process of its own: a run that crashes, exits with an error,
// reports undefined behaviour or a memory fault, or prints no outcome fails the soak with its
// command line and the end of what it said.
//
// The tests play a short soak (a dozen runs a mode, 45 game seconds each; about a minute of CPU,
// one test a mode, so ctest spreads them over its jobs). DEATHMODE_SOAK_RUNS=N plays N runs a mode
// to their own end instead, DEATHMODE_SOAK_JOBS at once; scripts/soak --long plays 200 a mode.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay/RunReport.h"
#include "app/balance/BalancePlan.h"
#include "app/balance/ChildPool.h"
#include "platform/engine/Random.h"
#include "platform/fps/FpsKeys.h"
#include "support/GameModes.h"

namespace app::test {
namespace {

constexpr int kShortRuns = 12;
constexpr const char* kShortTimeLimit = "45";
constexpr std::array<const char*, 4> kSkills = {"0.25", "0.5", "0.7", "1"};

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

struct SoakRun {
    int level;
    std::uint64_t seed;
    const char* skill;
    int gun;
};

// Runs once found to break, played first in every soak from then on: NPC sight walked a ray's hits
// against a dropped target, a null object.
std::vector<SoakRun> pinnedRuns(const std::string& mode) {
    if (mode == "tunnel") return {{5, 953, "0.25", 6}};
    if (mode == "tdm") return {{0, 36761, "0.7", 10}};
    if (mode == "shipment") return {{7, 35883, "1", 11}};
    return {};
}

// Every mode of assets/modes.json, by its word.
std::vector<std::string> modeNames() {
    std::vector<std::string> names;
    for (const game::ModeInfo& mode : ::test::gameModes().all()) names.push_back(mode.name);
    return names;
}

class SoakTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SoakTest, TheBotPlaysWithoutASanitizerFindingOrAFailure) {
    const std::string& mode = GetParam();
    const std::string assets = DEATHMODE_SOURCE_DIR "/assets";
    int levels = 0;
    for (const BalanceLevel& level : balanceLevels(assets, ::test::gameModes())) levels += level.mode->name == mode;
    ASSERT_GT(levels, 0);
    const int longRuns = fromEnvironment("DEATHMODE_SOAK_RUNS", 0);
    const int runs = longRuns ? longRuns : kShortRuns;
    constexpr int kLastGun = static_cast<int>(fps::keys::kBoughtGun.size()) - 1;

    // Seeded by the mode, so that each run can be played again from its command line.
    engine::Random random(0x50a4 + static_cast<std::uint64_t>(::test::gameMode(mode).mode));
    std::vector<SoakRun> plan = pinnedRuns(mode);
    for (int i = 0; i < runs; ++i)
        plan.push_back({i % levels, static_cast<std::uint64_t>(random.range(1, 99999)),
                        kSkills[i % kSkills.size()], random.range(0, kLastGun)});
    std::vector<std::vector<std::string>> commands;
    for (const SoakRun& run : plan) {
        std::vector<std::string> command = {DEATHMODE_EXECUTABLE,
                                            "--headless",
                                            "--autoplay",
                                            "--mode",
                                            mode,
                                            "--level",
                                            std::to_string(run.level),
                                            "--seed",
                                            std::to_string(run.seed),
                                            "--skill",
                                            run.skill,
                                            "--gun",
                                            std::to_string(run.gun),
                                            "--assets",
                                            assets};
        if (!longRuns) command.insert(command.end(), {"--time-limit", kShortTimeLimit});
        commands.push_back(std::move(command));
    }

    ChildPool pool(
        {.jobs = fromEnvironment("DEATHMODE_SOAK_JOBS", 1), .timeoutSeconds = longRuns ? 1800.0 : 300.0});
    int played = 0;
    pool.run(commands, [&](std::size_t index, const ChildEnd& end) {
        ++played;
        std::string line;
        for (const std::string& word : commands[index]) line += word + " ";
        const bool findings = end.errorTail.find("runtime error:") != std::string::npos ||
                              end.errorTail.find("Sanitizer") != std::string::npos;
        const bool outcome = RunReport::lastIn(end.output).has_value();
        EXPECT_TRUE(end.kind == ChildEnd::Kind::Exited && end.status == 0 && outcome && !findings)
            << line << "\n"
            << end.describe() << (outcome ? "" : ", no outcome line") << "\n"
            << end.errorTail;
    });
    EXPECT_EQ(played, static_cast<int>(commands.size()));
}

INSTANTIATE_TEST_SUITE_P(Modes, SoakTest, ::testing::ValuesIn(modeNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace app::test
