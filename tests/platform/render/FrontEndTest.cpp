// The front end's frame loop on the offscreen driver: it steps the engine with
// real frame times, takes the screenshot it was asked for and stops.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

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

TEST_F(FrontEndTest, ARunTakesTheScreenshotItWasAskedForAndEnds) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "front-end.png").string();
    std::filesystem::remove(path);
    int frames = 0;
    render::RunOptions options;
    options.screenshotPath = path;
    options.screenshotAt = 0.05;
    options.betweenFrames = [&] { return ++frames < 1000; };
    EXPECT_EQ(front->run(options), 0);
    EXPECT_LT(frames, 1000) << "ended by the screenshot";
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(e.activeSceneName(), "Render Showcase") << "the engine ran its frames";
}

TEST_F(FrontEndTest, TheRunEndsWhenTheGameQuitsAndAFailedScreenshotFailsTheRun) {
    int frames = 0;
    EXPECT_EQ(front->run({.betweenFrames =
                              [&] {
                                  if (++frames == 3) e.app().quit();
                                  return true;
                              }}),
              0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(front->run({.screenshotPath = "/no/such/dir/x.png"}), 1);
    EXPECT_TRUE(e.log().contains("does not exist"));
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
