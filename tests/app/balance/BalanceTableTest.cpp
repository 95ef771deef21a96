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
    // The rank is share * (n - 1) in the sorted values, counted from 0. For ten values at 0.9 that
    // is 8.1, a tenth of the way from 9 to 10, so 9.1; for four values at 0.5 it is 1.5, halfway
    // between 2 and 3.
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
        // Has to stop the test on a mismatch, because the comparison below dereferences both
        // values once `got` is set.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.share;
        }
    }
}

// Skill and lowest health are not set here. The defaults count as the skilled player and as 100
// percent, which the lookups and the CSV lines below rely on.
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

// Has no report, only a reason. Such a row must not go through casual() or the edits of the curve
// test, which dereference the report.
BalanceRow crashed(const game::ModeInfo* mode, int level, std::uint64_t seed) {
    return {{mode, level}, seed, std::nullopt, "signal 11 (Segmentation fault)"};
}

// A run by `person` that ended with `result` at `time`, his health down to `lowest` percent.
BalanceRow played(const game::ModeInfo* mode, int level, float person, std::uint64_t seed, RunResult result,
                  double time, int lowest = 50) {
    // The skill is held both in the row and in its report, and the two must agree. A lost run gets
    // lowest health 0 whatever `lowest` says.
    BalanceRow row = run(mode, level, seed, result, time);
    row.skill = person;
    row.report->skill = person;
    row.report->lowestHealth = result == RunResult::Lost ? 0 : lowest;
    return row;
}

// `wins` of ten runs won by `person`.
void addRuns(std::vector<BalanceRow>& rows, const game::ModeInfo* mode, int level, float person, int wins,
             double time = 60, int lowest = 50) {
    // The wins come first: with `wins` 7, seeds 1 to 7 are won and 8 to 10 lost. The cases that
    // spoil a run by its seed or its place in the vector depend on this order.
    for (int seed = 1; seed <= 10; ++seed)
        rows.push_back(played(mode, level, person, static_cast<std::uint64_t>(seed),
                              seed <= wins ? RunResult::Won : RunResult::Lost, time, lowest));
}

// The result points into `all`, so the vector must outlive it.
const LevelSummary& of(const std::vector<LevelSummary>& all, const game::ModeInfo* mode, int level,
                       float person = kSkilledLevel) {
    for (const LevelSummary& s : all)
        if (s.level == BalanceLevel{mode, level} && isPerson(s.skill, person)) return s;
    // Throwing ends the test with the level's name, where a made-up empty summary would let checks
    // for absent flags pass.
    throw std::runtime_error("no summary of " + BalanceLevel{mode, level}.label());
}

// Matches a part of a flag's text. Tests that must rule out further flags compare the whole list
// instead.
bool hasFlag(const LevelSummary& s, std::string_view text) {
    for (const std::string& f : s.flags)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

// Sets the skill in both places, as played() does, and needs a row that has a report.
BalanceRow casual(BalanceRow row, int teamScore = 0, int enemyScore = 0) {
    row.skill = row.report->skill = kCasualLevel;
    row.report->teamScore = teamScore;
    row.report->enemyScore = enemyScore;
    return row;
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
        // sand-city 2: slow, a stuck NPC; lost runs give no time to win
        run(S, 2, 1, W, 400, 300, "", 1), run(S, 2, 2, L, 20, 0, "", 0, 1), run(S, 2, 3, W, 380),
        // sand-city 3, the map's last here: never won by the skilled player
        run(S, 3, 1, L, 50, 0, "", 0, 1), run(S, 3, 2, O, 600),
        // survival: a death counts its time; a run at the bot's limit survived that long
        casual(run(V, 0, 1, L, 90)), casual(run(V, 0, 2, L, 100)), casual(run(V, 0, 3, O, 600)),
        // team deathmatch: one of three did not end; the losing side scored 12 and 20
        casual(run(T, 0, 1, W, 500, 0, "", 0, 4), 30, 12), casual(run(T, 0, 2, L, 700, 0, "", 0, 6), 20, 30),
        casual(run(T, 0, 3, O, 900)),
    };
}

TEST(BalanceTableTest, LevelsAddUpTheirRunsAndAreFlaggedOutsideTheBand) {
    const std::vector<LevelSummary> all = summarize(fixture(), BalanceBand{});
    // Three levels of sand-city, one of survival and one of tdm.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].level, (BalanceLevel{M("sand-city"), 1}));  // in the order of the rows

    const LevelSummary& inBand = of(all, M("sand-city"), 1);
    EXPECT_EQ(inBand.runs, 10);
    // The crashed run counts among the ten but not among the wins, which makes the share 9 / 10.
    EXPECT_EQ(inBand.won, 9);
    EXPECT_EQ(inBand.failed, 1);
    EXPECT_DOUBLE_EQ(inBand.winShare(), 0.9);
    // The nine won times run from 90 to 170 in steps of 10, so the middle one is 130. The 0.9 rank
    // is 0.9 * 8 = 7.2, which gives 160 + 0.2 * 10 = 162.
    EXPECT_DOUBLE_EQ(*inBand.medianTime, 130);
    EXPECT_DOUBLE_EQ(*inBand.p90Time, 162);
    EXPECT_DOUBLE_EQ(*inBand.medianCoins, 500);
    // Six of the runs name nobody, more than the two that name Soldier 2, so an empty name must
    // not take part in the count.
    EXPECT_EQ(inBand.topDamage, "Soldier 2");
    EXPECT_EQ(inBand.topDamageRuns, 2);
    // Compares the whole list: 90 percent won and a median of 130 s add no flag of their own.
    EXPECT_EQ(inBand.flags, std::vector<std::string>{"1 run failed"});

    const LevelSummary& slow = of(all, M("sand-city"), 2);
    EXPECT_DOUBLE_EQ(*slow.medianTime, 390);  // the won runs only
    // Deaths are averaged over all three runs, lost ones included, unlike the time to win above.
    EXPECT_NEAR(slow.meanDeaths, 1.0 / 3, 1e-9);
    EXPECT_TRUE(hasFlag(slow, "median time to win 390 s > 300 s"));
    EXPECT_TRUE(hasFlag(slow, "1 NPC stuck"));

    const LevelSummary& never = of(all, M("sand-city"), 3);
    // With one loss and one timeout there is no time to win, and the median stays empty instead of
    // 0.
    EXPECT_FALSE(never.medianTime);
    EXPECT_TRUE(hasFlag(never, "last level won 0 % < 80 %"));

    const LevelSummary& survival = of(all, M("survival"), 0, kCasualLevel);
    // The middle of 90, 100 and 600. The mean, about 263, would hide the two early deaths behind
    // the one long run and clear the limit of 240.
    EXPECT_DOUBLE_EQ(*survival.medianTime, 100);
    EXPECT_TRUE(hasFlag(survival, "median survival 100 s < 240 s"));

    const LevelSummary& tdm = of(all, M("tdm"), 0, kCasualLevel);
    // 500 and 700 give 600; the run cut off at 900 has no end to measure. It still counts as a
    // run, so the deaths below are (4 + 6 + 0) / 3 and the share that ended is 2 / 3.
    EXPECT_DOUBLE_EQ(*tdm.medianTime, 600);  // the two that ended
    EXPECT_DOUBLE_EQ(tdm.meanDeaths, 10.0 / 3);
    // The lower score of each finished match is taken, whichever side it was: 12 from 30-12 and 20
    // from 20-30, so 16.
    EXPECT_DOUBLE_EQ(*tdm.medianLosingScore, 16);
    EXPECT_TRUE(hasFlag(tdm, "ended within 900 s in 67 % < 90 %"));
    EXPECT_FALSE(hasFlag(tdm, "no contest"));
}

// Each case builds the good curve, spoils one thing and looks for the flag this raises on one
// level for one person. The survival case builds its own rows instead.
TEST(BalanceTableTest, EachPersonsCurveRunsFromAWonFirstLevelToAHardLastOne) {
    struct Case {
        const char* what;
        // A plain function pointer accepts only lambdas without captures. `good` is static for
        // that reason: the others can then call it without capturing it.
        void (*build)(std::vector<BalanceRow>&);
        int level;
        float person;
        const char* flag;  // nullptr: none on that level and person
    };
    // A map of three levels as it should play: every person wins the first, each level is as
    // hard as the one before, the novice wins the last in 4 of 10, the skilled player in 9.
    static const auto good = [](std::vector<BalanceRow>& rows) {
        // Won runs get lowest health 70, 50 and 30 on levels 0, 1 and 2, so each level hurts more
        // than the one before; lost runs record 0.
        for (const float person : kPeopleLevels) {
            const bool novice = isPerson(person, kNoviceLevel);
            addRuns(rows, M("sand-city"), 0, person, 10, 40, 70);
            addRuns(rows, M("sand-city"), 1, person, novice ? 7 : 10, 60, 50);
            addRuns(rows, M("sand-city"), 2, person, novice ? 4 : 9, 90, 30);
        }
    };
    const Case cases[] = {
        {"in band", good, 0, kNoviceLevel, nullptr},
        {"in band", good, 2, kNoviceLevel, nullptr},
        {"in band", good, 1, kCasualLevel, nullptr},
        {"a novice loses the first level once in ten", [](std::vector<BalanceRow>& rows) {
             good(rows);
             // The first row is seed 1 of the first person in kPeopleLevels on level 0. The case
             // needs that person to be the novice, whose wins then drop from 10 to 9 of 10.
             rows[0].report->result = RunResult::Lost;
         }, 0, kNoviceLevel, "first level won 90 % < 95 %"},
        {"the first level hurts nobody", [](std::vector<BalanceRow>& rows) {
             good(rows);
             for (BalanceRow& r : rows) if (r.level.level == 0) r.report->lowestHealth = 100;
         }, 0, kNoviceLevel, "first level costs no health"},
        {"the middle level is easier for the novice than the first's health says",
         [](std::vector<BalanceRow>& rows) {
             good(rows);
             // Lost runs are skipped and keep their 0. The novice's ten values become three zeros
             // and seven times 95, a median of 95 against 70 on level 0. His wins still fall from
             // 100 to 70 percent, so health alone gives the level away.
             for (BalanceRow& r : rows) if (r.level.level == 1 && r.report->lowestHealth) r.report->lowestHealth = 95;
         }, 1, kNoviceLevel, "easier than level 0: lowest health 95 % > 70 %"},
        {"the last level is won more than the middle one", [](std::vector<BalanceRow>& rows) {
             good(rows);
             // The six runs turned into wins keep health 0, so the median health stays low and
             // only the share of wins, 100 against 70 percent, makes this level the easier one.
             for (BalanceRow& r : rows) if (r.level.level == 2 && isPerson(r.skill, kNoviceLevel)) r.report->result = RunResult::Won;
         }, 2, kNoviceLevel, "easier than level 1: won 100 % > 70 %"},
        {"the last level too hard for the skilled", [](std::vector<BalanceRow>& rows) {
             good(rows);
             // The skilled player had won seeds 1 to 9; losing those above 5 leaves 5 of 10.
             for (BalanceRow& r : rows) if (r.level.level == 2 && isPerson(r.skill, kSkilledLevel) && r.seed > 5) r.report->result = RunResult::Lost;
         }, 2, kSkilledLevel, "last level won 50 % < 80 %"},
        {"the last level never won by the novice", [](std::vector<BalanceRow>& rows) {
             good(rows);
             // The novice's last level has a band with two ends. The good curve's 40 percent lies
             // inside it, and 0 falls below its lower end.
             for (BalanceRow& r : rows) if (r.level.level == 2 && isPerson(r.skill, kNoviceLevel)) r.report->result = RunResult::Lost;
         }, 2, kNoviceLevel, "last level won 0 %, not 20 % to 60 %"},
        {"too fast for the casual player", [](std::vector<BalanceRow>& rows) {
             good(rows);
             for (BalanceRow& r : rows) if (r.level.level == 0) r.report->time = 12;
         }, 0, kCasualLevel, "too fast: median win 12 s < 15 s"},
        {"quick wins are no deaths", [](std::vector<BalanceRow>& rows) {
             good(rows);
             // The same rows as the case before, seen from the novice. 12 s is under the 20 s that
             // counts as too lethal in survival, but these runs ended in wins and must raise
             // nothing.
             for (BalanceRow& r : rows) if (r.level.level == 0) r.report->time = 12;
         }, 0, kNoviceLevel, nullptr},
        {"no threat to the casual player", [](std::vector<BalanceRow>& rows) {
             good(rows);
             for (BalanceRow& r : rows) if (r.level.level == 0) r.report->lowestHealth = 95;
         }, 0, kCasualLevel, "no threat: median lowest health 95 % > 90 %"},
        {"the novice falls at once in survival", [](std::vector<BalanceRow>& rows) {
             // Five losses at 15 s each, with no other mode among the rows.
             for (int seed = 1; seed <= 5; ++seed) rows.push_back(played(M("survival"), 0, kNoviceLevel, seed, RunResult::Lost, 15));
         }, 0, kNoviceLevel, "too lethal: median time alive 15 s < 20 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BalanceRow> rows;
        c.build(rows);
        const std::vector<LevelSummary> all = summarize(rows, BalanceBand{});
        // The mode is read from the last row, so a case must build at least one row and keep to a
        // single mode.
        const LevelSummary& s = of(all, rows.back().level.mode, c.level, c.person);
        // The message is evaluated only when the check fails, and then there is a first flag to
        // show. The other branch can fail with an empty list, so it tests for that.
        if (!c.flag) EXPECT_TRUE(s.flags.empty()) << s.flags.front();
        else EXPECT_TRUE(hasFlag(s, c.flag)) << (s.flags.empty() ? "no flag" : s.flags.front());
    }
}

TEST(BalanceTableTest, TheBandIsTheCallers) {
    // The limits are moved past what the fixture holds: its 390 s to win is under 400, its 100 s
    // of survival over 60, and its 2 / 3 of matches ended over 0.5.
    BalanceBand lenient;
    lenient.lastLevelSkilledWins = 0;
    lenient.noThreatHealth = 100;
    lenient.missionMedianSeconds = 400;
    lenient.survivalMedianSeconds = 60;
    lenient.leastTdmEndShare = 0.5;
    const std::vector<LevelSummary> all = summarize(fixture(), lenient);
    // A stuck NPC is flagged whatever these limits are, so this flag stays while the one for slow
    // wins goes.
    EXPECT_EQ(of(all, M("sand-city"), 2).flags, std::vector<std::string>{"1 NPC stuck"});
    EXPECT_TRUE(of(all, M("sand-city"), 3).flags.empty());
    EXPECT_TRUE(of(all, M("survival"), 0, kCasualLevel).flags.empty());
    EXPECT_TRUE(of(all, M("tdm"), 0, kCasualLevel).flags.empty());
}

TEST(BalanceTableTest, TheFilesShowEveryLevelAndSayWhyARunFailed) {
    const std::vector<BalanceRow> rows = fixture();
    const std::vector<LevelSummary> all = summarize(rows, BalanceBand{});
    std::ostringstream text, levels, runs;
    writeTextTable(text, all, rows);
    writeLevelCsv(levels, all);
    writeRunCsv(runs, rows);

    EXPECT_NE(text.str().find("failed: sand-city 1 skilled seed 10: signal 11 (Segmentation fault)"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("Soldier 2 (2)"), std::string::npos);
    // The share and times are those worked out above, 0.9, 130 and 162, with fixed decimals. A
    // value the level does not have leaves its field empty, so the columns keep their places.
    EXPECT_NE(levels.str().find("sand-city,1,skilled,10,9,0,0,1,0.900,130.0,162.0,100,,,500,0.00,Soldier 2,2,0,"
                                "1 run failed\n"),
              std::string::npos)
        << levels.str();
    // Eight empty fields stand where the outcome would be, which keeps the reason in the last
    // column. A run with an outcome ends in a comma instead, its reason being empty.
    EXPECT_NE(runs.str().find("sand-city,1,skilled,10,failed,,,,,,,,,signal 11 (Segmentation fault)\n"),
              std::string::npos);
    EXPECT_NE(runs.str().find("survival,0,casual,3,timeout,600.0,0,0,0,,0,100,0-0,\n"), std::string::npos)
        << runs.str();

    // A comma or a quote in a name or a reason stays inside its field.
    std::vector<BalanceRow> odd = {run(M("tunnel"), 0, 1, RunResult::Won, 10, 0, "Soldier \"A\", 2")};
    std::ostringstream oddRuns;
    writeRunCsv(oddRuns, odd);
    // The name holds a comma, so the field is put in quotes, and each quote inside it is doubled:
    // Soldier "A", 2 becomes "Soldier ""A"", 2".
    EXPECT_NE(oddRuns.str().find(",\"Soldier \"\"A\"\", 2\","), std::string::npos) << oddRuns.str();
}

}  // namespace
}  // namespace app
