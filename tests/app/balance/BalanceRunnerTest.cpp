// The balance runner end to end with a stand-in for the autoplay run, and its command line.
#include "app/balance/BalanceRunner.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GameModes.h"
#include "support/TempFolder.h"

namespace app {
namespace {

// A file that cannot be opened reads as an empty string, so a table that was not written shows up
// as a wrong line count below.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts newlines, so a last line without one would not be counted.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Answers like an autoplay run from its arguments: seed 2 crashes, seed 3 reports another run.
constexpr const char* kFakeRun = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case "$1" in --mode) mode=$2; shift;; --level) level=$2; shift;; --seed) seed=$2; shift;; --skill) skill=$2; shift;;
               --prefs) prefs=$2; shift;; esac
  shift
done
[ -e "$prefs" ] && { echo "deathmode: the save is not fresh" >&2; exit 1; }
: > "$prefs"
case "$seed" in
  2) echo "deathmode: boom" >&2; kill -SEGV $$;;
  3) seed=99;;
esac
echo "outcome mode=$mode level=$level seed=$seed skill=$skill hands=touch result=won time=60.0 coins=300 deaths=0 kills=3 top_damage=Soldier_1 stuck=0 lowest_health=40 score=0-0"
)";

// The runner over the repository's levels with the stand-in run, writing into folder/out.
BalanceOptions withFakeRuns(const test::TempFolder& folder, int seeds) {
    // The runner starts this file as a program, so it needs its execute bits before any run
    // begins.
    const std::filesystem::path fake = folder.write("fake-run", kFakeRun);
    ::chmod(fake.c_str(), 0755);
    // Options not set here keep their defaults; the test of the failed run's file relies on the
    // hands being touch.
    BalanceOptions options;
    options.seeds = seeds;
    options.jobs = 4;
    options.out = folder.path() / "out";
    options.assets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";
    options.program = fake;
    // Two skills are the factor 2 in the row counts below.
    options.skills = {kNoviceLevel, kExpertLevel};
    return options;
}

// Of the three seeds one succeeds, one dies by a signal and one answers for a different run. The
// runner still returns 0: failed runs are results to be listed, not an error of the runner.
TEST(BalanceRunnerTest, PlaysEveryLevelOverTheSeedsAndKeepsGoingPastFailedRuns) {
    test::TempFolder folder("balance");
    const BalanceOptions options = withFakeRuns(folder, 3);
    std::ostringstream out, err;
    ASSERT_EQ(runBalance(options, out, err), 0) << err.str();

    // Counted from the same assets the runner plays, so adding a level does not break the expected
    // totals.
    const std::size_t levels = balanceLevels(*options.assets, test::gameModes()).size();
    const std::string runs = read(options.out / "runs.csv");
    // A header, then one row for each skill, seed and level, failed or not: ten levels would give
    // 1 + 2 * 3 * 10 = 61 lines.
    EXPECT_EQ(lines(runs), 1 + 2 * 3 * levels);
    EXPECT_NE(runs.find("tdm,0,novice,1,won,60.0,300,0,3,Soldier_1,0,40,0-0,\n"), std::string::npos) << runs;
    EXPECT_NE(runs.find("tdm,0,expert,1,won,60.0,300,0,3,Soldier_1,0,40,0-0,\n"), std::string::npos) << runs;
    // A run without an outcome keeps its eight outcome fields empty, so that the reason, made of
    // the signal and the child's error output, stays in the last column.
    EXPECT_NE(runs.find("shipment,0,expert,2,failed,,,,,,,,,signal 11 (Segmentation fault): deathmode: boom\n"),
              std::string::npos);
    // Seed 3 answers with seed=99. The line itself is well formed, so this is caught by comparing
    // it with the run that was asked for.
    EXPECT_NE(runs.find("the outcome is of another run"), std::string::npos);
    EXPECT_EQ(runs.find("not fresh"), std::string::npos);
    // Here the seeds are folded together: one row for each level and skill.
    EXPECT_EQ(lines(read(options.out / "balance.csv")), 1 + 2 * levels);
    // The name is made of mode, level, skill and seed, and the text holds the arguments needed to
    // play that run again.
    const std::filesystem::path failed = options.out / "failed" / "tunnel-4-novice-seed2.txt";
    ASSERT_TRUE(std::filesystem::exists(failed));
    EXPECT_NE(read(failed).find("--mode tunnel --level 4 --seed 2 --skill novice --hands touch"), std::string::npos);
    EXPECT_EQ(read(options.out / "balance.txt"), out.str());
    // Two of every three runs fail, and a failed run alone earns a flag, so each row is out of
    // band.
    const std::string rows = std::to_string(2 * levels);
    EXPECT_NE(out.str().find(rows + " of " + rows + " levels and skills out of band"), std::string::npos)
        << out.str();
}

// failed/ holds what went wrong; a set where nothing did has none, not an empty one.
TEST(BalanceRunnerTest, ASetWithoutFailedRunsLeavesNoFailedFolder) {
    test::TempFolder folder("balance");
    const BalanceOptions options = withFakeRuns(folder, 1);  // seed 1 never fails
    std::ostringstream out, err;
    ASSERT_EQ(runBalance(options, out, err), 0) << err.str();
    // Shows that the runner did write into this folder; without it the missing failed/ below would
    // prove nothing.
    EXPECT_TRUE(std::filesystem::exists(options.out / "runs.csv"));
    EXPECT_FALSE(std::filesystem::exists(options.out / "failed"));
}

TEST(BalanceRunnerTest, BadArgumentsSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--balance", "--seeds", "0"}, "--seeds needs a whole number from 1 to 100000, not '0'"},
        {{"--balance", "--seeds"}, "--seeds needs a value"},
        {{"--balance", "--skill", "1.5"},
         "--skill needs novice, casual, skilled, expert or a number from 0 to 1, not '1.5'"},
        {{"--balance", "--skill", "novice,guru"},
         "--skill needs novice, casual, skilled, expert or a number from 0 to 1, not 'guru'"},
        {{"--balance", "--hands", "feet"}, "--hands needs touch or mouse, not 'feet'"},
        {{"--balance", "--jobs=x"}, "--jobs needs a whole number from 1 to 1024, not 'x'"},
        {{"--balance", "--run-timeout", "-1"}, "--run-timeout needs a number of seconds above 0"},
        {{"--balance", "--out", ""}, "--out needs a non-empty value"},
        {{"--balance", "--headless"}, "'--headless' does not go with --balance"},
        {{"--balance=yes"}, "--balance takes no value"},
    };
    // The error is searched for the expected text, so a message may say more around it. An option
    // at the end without a value and one with an empty value are told apart.
    for (const Case& c : cases) {
        const BalanceCommandLine parsed = parseBalanceCommandLine(c.args);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.args.back() << " -> " << parsed.error;
    }
    // Covers both spellings, --seeds=5 and --jobs 3, and an option ahead of --balance. 0.25 is
    // exact in binary, so the float can be compared directly.
    const BalanceCommandLine good = parseBalanceCommandLine(
        std::vector<const char*>{"--seeds=5", "--balance", "--skill", "0.25", "--jobs", "3", "--out", "o"});
    ASSERT_EQ(good.error, "");
    EXPECT_EQ(good.options.seeds, 5);
    EXPECT_EQ(good.options.skills, std::vector<float>{0.25f});
    const BalanceCommandLine people =
        parseBalanceCommandLine(std::vector<const char*>{"--balance", "--skill", "novice,expert", "--hands", "mouse"});
    ASSERT_EQ(people.error, "");
    // The comma-separated names become their levels in the order given.
    EXPECT_EQ(people.options.skills, (std::vector<float>{kNoviceLevel, kExpertLevel}));
    EXPECT_EQ(people.options.hands, BotHands::Mouse);
    EXPECT_EQ(good.options.jobs, 3);
    EXPECT_EQ(good.options.out, "o");
}

}  // namespace
}  // namespace app
