// The balance table's arithmetic: percentiles, what finishing means per mode, flags, failed rows.
#include "app/balance/BalanceTable.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/GameModes.h"

namespace app {
namespace {

// The game's modes by name, as the balance runner has them.
const game::ModeInfo* M(const char* name) {
    return &test::gameMode(name);
}

TEST(BalancePercentileTest, InterpolatesBetweenTheClosestRanks) {
    struct Case {
        std::vector<double> values;
        double share;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {{}, 0.5, std::nullopt},
        {{7}, 0.5, 7},
        {{7}, 0.9, 7},
        {{4, 1, 3, 2}, 0.5, 2.5},  // unsorted input
        {{1, 2, 3, 4, 5}, 0.5, 3},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.9, 9.1},
        {{10, 20}, 0, 10},
        {{10, 20}, 1, 20},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = percentile(c.values, c.share);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.share;
        }
    }
}

BalanceRow run(const game::ModeInfo* mode, int level, std::uint64_t seed, RunResult result, double time,
               int coins = 0, std::string top = "", int stuck = 0, int deaths = 0) {
    RunReport r{.mode = mode->name,
                .level = level,
                .seed = seed,
                .result = result,
                .time = time,
                .coins = coins,
                .deaths = deaths,
                .topDamage = std::move(top),
                .stuck = stuck};
    return {{mode, level}, seed, r, {}};
}

BalanceRow crashed(const game::ModeInfo* mode, int level, std::uint64_t seed) {
    return {{mode, level}, seed, std::nullopt, "signal 11 (Segmentation fault)"};
}

const LevelSummary& of(const std::vector<LevelSummary>& all, const game::ModeInfo* mode, int level) {
    for (const LevelSummary& s : all)
        if (s.level == BalanceLevel{mode, level}) return s;
    throw std::runtime_error("no summary of " + BalanceLevel{mode, level}.label());
}

bool hasFlag(const LevelSummary& s, std::string_view text) {
    for (const std::string& f : s.flags)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

std::vector<BalanceRow> fixture() {
    const auto *S = M("sand-city"), *V = M("survival"), *T = M("tdm");
    const auto W = RunResult::Won, L = RunResult::Lost, O = RunResult::Timeout;
    return {
        // sand-city 1: 9 of 10 won (90 %: in band), one crash counts as a run
        run(S, 1, 1, W, 100, 500, "Soldier 2"), run(S, 1, 2, W, 120, 500, "Soldier 2"),
        run(S, 1, 3, W, 140, 600, "Soldier 1"), run(S, 1, 4, W, 90, 500), run(S, 1, 5, W, 110, 500),
        run(S, 1, 6, W, 130, 500), run(S, 1, 7, W, 150, 700), run(S, 1, 8, W, 160, 500),
        run(S, 1, 9, W, 170, 500), crashed(S, 1, 10),
        // sand-city 2: slow, rarely won, a stuck NPC; lost runs give no time to win
        run(S, 2, 1, W, 400, 300, "", 1), run(S, 2, 2, L, 20, 0, "", 0, 1), run(S, 2, 3, W, 380),
        // sand-city 3: never won
        run(S, 3, 1, L, 50, 0, "", 0, 1), run(S, 3, 2, O, 600),
        // survival: a death counts its time; a run at the bot's limit survived that long
        run(V, 0, 1, L, 90), run(V, 0, 2, L, 100), run(V, 0, 3, O, 600),
        // team deathmatch: one of three did not end
        run(T, 0, 1, W, 500, 0, "", 0, 4), run(T, 0, 2, L, 700, 0, "", 0, 6), run(T, 0, 3, O, 900),
    };
}

TEST(BalanceTableTest, LevelsAddUpTheirRunsAndAreFlaggedOutsideTheBand) {
    const std::vector<LevelSummary> all = summarize(fixture(), BalanceBand{});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].level, (BalanceLevel{M("sand-city"), 1}));  // in the order of the rows

    const LevelSummary& inBand = of(all, M("sand-city"), 1);
    EXPECT_EQ(inBand.runs, 10);
    EXPECT_EQ(inBand.won, 9);
    EXPECT_EQ(inBand.failed, 1);
    EXPECT_DOUBLE_EQ(inBand.winShare(), 0.9);
    EXPECT_DOUBLE_EQ(*inBand.medianTime, 130);
    EXPECT_DOUBLE_EQ(*inBand.p90Time, 162);
    EXPECT_DOUBLE_EQ(*inBand.medianCoins, 500);
    EXPECT_EQ(inBand.topDamage, "Soldier 2");
    EXPECT_EQ(inBand.topDamageRuns, 2);
    EXPECT_EQ(inBand.flags, std::vector<std::string>{"1 run failed"});

    const LevelSummary& slow = of(all, M("sand-city"), 2);
    EXPECT_DOUBLE_EQ(*slow.medianTime, 390);  // the won runs only
    EXPECT_NEAR(slow.meanDeaths, 1.0 / 3, 1e-9);
    EXPECT_TRUE(hasFlag(slow, "won 67 % < 90 %"));
    EXPECT_TRUE(hasFlag(slow, "median time to win 390 s > 300 s"));
    EXPECT_TRUE(hasFlag(slow, "1 NPC stuck"));

    const LevelSummary& never = of(all, M("sand-city"), 3);
    EXPECT_FALSE(never.medianTime);
    EXPECT_TRUE(hasFlag(never, "never won"));

    const LevelSummary& survival = of(all, M("survival"), 0);
    EXPECT_DOUBLE_EQ(*survival.medianTime, 100);
    EXPECT_TRUE(hasFlag(survival, "median survival 100 s < 120 s"));

    const LevelSummary& tdm = of(all, M("tdm"), 0);
    EXPECT_DOUBLE_EQ(*tdm.medianTime, 600);  // the two that ended
    EXPECT_DOUBLE_EQ(tdm.meanDeaths, 10.0 / 3);
    EXPECT_TRUE(hasFlag(tdm, "ended within 900 s in 67 % < 90 %"));
}

TEST(BalanceTableTest, TheBandIsTheCallers) {
    BalanceBand lenient;
    lenient.leastWinShare = 0.5;
    lenient.missionMedianSeconds = 400;
    lenient.survivalMedianSeconds = 60;
    lenient.leastTdmEndShare = 0.5;
    const std::vector<LevelSummary> all = summarize(fixture(), lenient);
    EXPECT_EQ(of(all, M("sand-city"), 2).flags, std::vector<std::string>{"1 NPC stuck"});
    EXPECT_TRUE(of(all, M("survival"), 0).flags.empty());
    EXPECT_TRUE(of(all, M("tdm"), 0).flags.empty());
}

TEST(BalanceTableTest, TheFilesShowEveryLevelAndSayWhyARunFailed) {
    const std::vector<BalanceRow> rows = fixture();
    const std::vector<LevelSummary> all = summarize(rows, BalanceBand{});
    std::ostringstream text, levels, runs;
    writeTextTable(text, all, rows);
    writeLevelCsv(levels, all);
    writeRunCsv(runs, rows);

    EXPECT_NE(text.str().find("failed: sand-city 1 seed 10: signal 11 (Segmentation fault)"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("Soldier 2 (2)"), std::string::npos);
    EXPECT_NE(levels.str().find("sand-city,1,10,9,0,0,1,0.900,130.0,162.0,500,0.00,Soldier 2,2,0,1 run failed\n"),
              std::string::npos)
        << levels.str();
    EXPECT_NE(runs.str().find("sand-city,1,10,failed,,,,,,,signal 11 (Segmentation fault)\n"), std::string::npos);
    EXPECT_NE(runs.str().find("survival,0,3,timeout,600.0,0,0,0,,0,\n"), std::string::npos) << runs.str();

    // A comma or a quote in a name or a reason stays inside its field.
    std::vector<BalanceRow> odd = {run(M("tunnel"), 0, 1, RunResult::Won, 10, 0, "Soldier \"A\", 2")};
    std::ostringstream oddRuns;
    writeRunCsv(oddRuns, odd);
    EXPECT_NE(oddRuns.str().find(",\"Soldier \"\"A\"\", 2\","), std::string::npos) << oddRuns.str();
}

}  // namespace
}  // namespace app
