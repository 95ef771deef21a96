// The front end's frame loop on the offscreen driver: it steps the engine with
// real frame times until told to stop, and its console runs command lines.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "RenderTestScene.h"
#include "platform/render/FrontEnd.h"

namespace {

using render::testing::GlTest;

class FrontEndTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        e.registerScene("Showcase",
                        [](engine::ProgressReporter&) { return render::testing::showcaseScene(); });
        e.loadScene("Showcase");
        std::string error;
        front = render::FrontEnd::openOffscreen(e, 640, 360, error);
        ASSERT_TRUE(front) << error;
    }
    engine::Engine e{{.quietLog = true}};
    std::unique_ptr<render::FrontEnd> front;
};

TEST_F(FrontEndTest, ARunStepsTheEngineInRealTimeUntilItIsToldToStop) {
    int before = 0, after = 0;
    front->run({.beforeFrame = [&] { return ++before <= 3; }, .afterFrame = [&] { ++after; }});
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(e.clock().frameCount(), 3);
    EXPECT_EQ(e.activeSceneName(), "Render Showcase");
    // The game quitting ends the run too.
    front->run({.afterFrame = [&] { e.app().quit(); }});
    EXPECT_EQ(e.clock().frameCount(), 4);
}

TEST_F(FrontEndTest, TheConsoleRunsItsLinesThroughTheRunnerItWasGiven) {
    render::DebugConsole& console = front->console();
    console.type("wait 1");
    console.submit();
    EXPECT_EQ(console.lines().back(), "no console commands in this build");
    front->setConsoleRunner([](std::string_view line) { return "ran " + std::string(line); });
    console.type("expect-scene `Main Menu`");  // the backquote is the toggle key, never typed
    console.submit();
    EXPECT_EQ(console.lines().back(), "ran expect-scene Main Menu");
    console.recall(-1);
    EXPECT_EQ(console.input(), "expect-scene Main Menu");
    console.recall(-1);
    EXPECT_EQ(console.input(), "wait 1");
}

}  // namespace
