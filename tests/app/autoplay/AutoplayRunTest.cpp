// Whole autoplayed runs of the real game, headless, through the program's entry point.
#include "app/autoplay/AutoplayRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Game.h"

namespace app {
namespace {

// A named string rather than a temporary, because the argument arrays below keep its c_str()
// pointer and it has to stay valid until runMain returns.
const std::string kAssets = std::string(DEATHMODE_SOURCE_DIR) + "/assets";

TEST(AutoplayRunTest, TheBotWinsTheFirstSandCityMissionThroughThePlayersControls) {
    std::string error;
    const auto report =
        runAutoplay({.mode = "sand-city", .level = 0, .seed = 1, .timeLimit = 60, .assets = kAssets}, &error);
    // Asserted rather than expected, since the lines after it dereference the report.
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->result, RunResult::Won) << report->line();
    EXPECT_EQ(report->deaths, 0);
    EXPECT_GE(report->kills, 3);  // the level's target
    EXPECT_GE(report->coins, 300);
    EXPECT_GT(report->time, 0);
}

TEST(AutoplayRunTest, TheOutcomeIsTheLastLineAndATimeLimitEndsTheRunAsATimeout) {
    const char* args[] = {"--headless", "--autoplay", "--mode", "survival", "--seed", "3", "--time-limit", "2",
                          "--assets", kAssets.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(runMain(args, out, err), 0) << err.str();
    const auto report = RunReport::lastIn(out.str());
    ASSERT_TRUE(report) << out.str();
    EXPECT_EQ(report->result, RunResult::Timeout);
    EXPECT_EQ(report->mode, "survival");
    // The run may pass its 2 second limit slightly, as time moves in whole frames.
    EXPECT_NEAR(report->time, 2, 0.05);
    // rfind picks the last "outcome" and substr runs to the end of the output, so anything printed
    // after the report's line and its newline fails the comparison.
    EXPECT_EQ(out.str().substr(out.str().rfind("outcome")), report->line() + "\n");
}

TEST(AutoplayRunTest, ALevelTheMapDoesNotHaveIsABadCommandLine) {
    const char* args[] = {"--headless", "--autoplay", "--mode", "tunnel", "--level", "99", "--assets", kAssets.c_str()};
    std::ostringstream out, err;
    EXPECT_EQ(runMain(args, out, err), 2);
    // The text is matched up to "0 to" and stops before the highest level, so adding levels to the
    // map does not break the test.
    EXPECT_NE(err.str().find("--level 99: tunnel has levels 0 to"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("outcome"), std::string::npos);
}

}  // namespace
}  // namespace app
