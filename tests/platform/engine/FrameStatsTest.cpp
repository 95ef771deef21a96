// Frame statistics: percentiles from the histogram, game time per wall time, phases.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/FrameStats.h"

namespace {
using engine::FramePhase;
using engine::FrameStats;
using std::chrono::microseconds;

// Feeds made-up frames and phases to FrameStats and checks the figures it derives from them.
// Percentiles come from a histogram and so get about 3% of leeway, while the maximum must be
// exact. Of the 100 frames here 98 take 1 ms, so the 0.99 point falls on the 5 ms frame and 1.0 on
// the 40 ms one.
TEST(FrameStatsTest, PercentilesAndMaxFollowTheFrameTimes) {
    FrameStats s;
    for (int i = 0; i < 98; ++i) s.addFrame(microseconds(1000), 1.0 / 60, std::nullopt);
    s.addFrame(microseconds(5000), 1.0 / 60, std::nullopt);
    s.addFrame(microseconds(40000), 1.0 / 60, std::nullopt);
    EXPECT_EQ(s.frames(), 100);
    EXPECT_NEAR(s.percentileMillis(0.5), 1.0, 0.03);
    EXPECT_NEAR(s.percentileMillis(0.99), 5.0, 0.15);
    EXPECT_NEAR(s.percentileMillis(1.0), 40.0, 1.2);
    EXPECT_DOUBLE_EQ(s.maxMillis(), 40.0);
    EXPECT_FALSE(s.allocationsPerFrame()) << "not counted";
    s.setWallSeconds(0.5);
    // 100 frames of 1/60 s in half a second: about 3.33.
    EXPECT_NEAR(s.gameSecondsPerWallSecond(), 100.0 / 60 / 0.5, 1e-9);
}

TEST(FrameStatsTest, PhasesAndAllocationsAreMeansPerFrame) {
    FrameStats s;
    s.addPhase(FramePhase::Update, microseconds(300));
    s.addPhase(FramePhase::Update, microseconds(100));
    s.addFrame(microseconds(500), 0, 3);
    s.addFrame(microseconds(500), 0, 0);
    // 400 microseconds in all, shared by two frames.
    EXPECT_NEAR(s.meanPhaseMillis(FramePhase::Update), 0.2, 1e-9);
    EXPECT_EQ(s.meanPhaseMillis(FramePhase::Draw), 0);
    EXPECT_EQ(s.allocationsPerFrame(), 1.5);
    EXPECT_EQ(s.framesThatAllocated(), 1u);
    EXPECT_NE(s.report().find("heap allocations per frame: 1.50 (1 frames allocated)"), std::string::npos)
        << s.report();
}

}  // namespace
