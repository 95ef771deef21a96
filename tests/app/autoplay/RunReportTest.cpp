/*
 * Pins the text form of a run's outcome, the single line that carries a result from one process to
 * another. A report is written with line(), read with parse(), and found in a run's whole output
 * with lastIn(). The tests start from sample() and change just the fields they are about, so its
 * values and the literal lines below must be kept in step. Refusals are checked by the reason
 * handed back through the optional `why` as well as by the empty result.
 */
#include "app/autoplay/RunReport.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Hands and scores are left at their defaults, which the lines below show as touch and 0-0. The
// seed is the largest 64-bit unsigned value, so a reader that went through a signed or floating
// type would not give it back.
RunReport sample() {
    return {.mode = "tunnel",
            .level = 7,
            .seed = 18446744073709551615ull,
            .skill = 0.35f,
            .result = RunResult::Lost,
            .time = 201.25,
            .coins = 1300,
            .deaths = 1,
            .kills = 9,
            .topDamage = "Soldier_2",
            .stuck = 2,
            .lowestHealth = 0};
}

TEST(RunReportTest, ALineReadsBackAsTheSameReport) {
    struct Case {
        RunReport report;
        std::string line;
    };
    RunReport none = sample();
    // An empty name is written as "-", since a key with nothing after it is refused, and "-" has
    // to read back as empty.
    none.topDamage.clear();
    none.result = RunResult::Timeout;
    RunReport tdm = sample();
    tdm.mode = "tdm";
    tdm.result = RunResult::Won;
    tdm.skill = 1;  // a named person's level is written as his name
    tdm.hands = BotHands::Mouse;
    tdm.lowestHealth = 64;
    tdm.teamScore = 30;
    tdm.enemyScore = 17;
    tdm.time = 0;
    const Case cases[] = {
        {sample(),
         "outcome mode=tunnel level=7 seed=18446744073709551615 skill=0.35 hands=touch result=lost time=201.2 "
         "coins=1300 deaths=1 kills=9 top_damage=Soldier_2 stuck=2 lowest_health=0 score=0-0"},
        {none,
         "outcome mode=tunnel level=7 seed=18446744073709551615 skill=0.35 hands=touch result=timeout time=201.2 "
         "coins=1300 deaths=1 kills=9 top_damage=- stuck=2 lowest_health=0 score=0-0"},
        {tdm,
         "outcome mode=tdm level=7 seed=18446744073709551615 skill=expert hands=mouse result=won time=0.0 "
         "coins=1300 deaths=1 kills=9 top_damage=Soldier_2 stuck=2 lowest_health=64 score=30-17"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.report.line(), c.line);
        std::string why;
        const std::optional<RunReport> back = RunReport::parse(c.line, &why);
        ASSERT_TRUE(back) << c.line << ": " << why;
        RunReport expected = c.report;
        // 201.25 lies exactly between two one-decimal values and is written as 201.2, so the
        // report read back cannot equal the one written.
        expected.time = 201.2;  // the line keeps one decimal
        if (c.report.time == 0) expected.time = 0;
        EXPECT_EQ(*back, expected) << c.line;
    }
}

TEST(RunReportTest, NamesWithBlanksAreWrittenAsOneWord) {
    RunReport r = sample();
    // The blank and the tab each become an underscore while the slash stays. Reading does not undo
    // this, so the name comes back changed.
    r.topDamage = "Level 3/Soldier\t2";
    const std::optional<RunReport> back = RunReport::parse(r.line());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->topDamage, "Level_3/Soldier_2");
}

TEST(RunReportTest, BadLinesSayWhatIsWrong) {
    const std::string good = sample().line();
    // `from` must occur in the good line: otherwise find() gives npos and replace() throws, which
    // fails the test instead of checking an unspoiled line.
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string line;
        std::string why;
    };
    // The bad seed is one above the largest 64-bit value. "kills=9 " is cut with its blank, so
    // that the missing key is the sole fault.
    const Case cases[] = {
        {"", "not an outcome line"},
        {"outcomes mode=tdm", "not an outcome line"},
        {"Level 3 done", "not an outcome line"},
        {replaced("mode=tunnel", "mode=Tunnel_2"), "'mode' has a bad value 'Tunnel_2'"},
        {replaced("level=7", "level=-7"), "'level' has a bad value '-7'"},
        {replaced("seed=18446744073709551615", "seed=18446744073709551616"), "'seed' has a bad value"},
        {replaced("skill=0.35", "skill=nan"), "'skill' has a bad value"},
        {replaced("skill=0.35", "skill=guru"), "'skill' has a bad value"},
        {replaced("score=0-0", "score=30"), "'score' has a bad value"},
        {replaced("result=lost", "result=draw"), "'result' has a bad value 'draw'"},
        {replaced("time=201.2", "time=3m"), "'time' has a bad value '3m'"},
        {replaced("coins=1300", "coins="), "'coins' has a bad value ''"},
        {replaced("stuck=2", "stuck"), "'stuck' is not key=value"},
        {replaced("kills=9 ", ""), "'kills' is missing"},
        {good + " deaths=0", "'deaths' is given twice"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(RunReport::parse(c.line, &why), std::nullopt) << c.line;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.line << " -> " << why;
    }
    // A newer writer's keys, blanks around the line and a CR from a pipe do no harm.
    const std::optional<RunReport> padded = RunReport::parse("  " + good + " wave=3\r\n");
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded, RunReport::parse(good));
}

TEST(RunReportTest, TheLastOutcomeLineOfARunsOutputCounts) {
    RunReport first = sample();
    first.level = 1;
    const std::string output = "loading\n" + first.line() + "\nlog: outcome of a fight\n" + sample().line() + "\n";
    const std::optional<RunReport> report = RunReport::lastIn(output);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->level, 7);

    std::string why;
    EXPECT_EQ(RunReport::lastIn("crashed before the end\n", &why), std::nullopt);
    EXPECT_EQ(why, "the output has no outcome line");
    // Forty characters end inside the seed, at "seed=1844674". That is still a valid number, so
    // the complaint is about missing keys and not a bad value.
    EXPECT_EQ(RunReport::lastIn(sample().line().substr(0, 40), &why), std::nullopt);  // cut off mid-line
    EXPECT_NE(why.find("is missing"), std::string::npos) << why;
}

}  // namespace
}  // namespace app
