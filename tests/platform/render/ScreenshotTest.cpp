// Screenshots: a PNG of the frame at the frame's size, clear errors for paths
// that cannot take one, and the showcase scene drawn for a person to look at
// (set DEATHMODE_SHOT_DIR to keep the pictures).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "GlFixture.h"
#include "RenderTestScene.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/console/ConsoleLine.h"
#include "platform/engine/looks/Views.h"
#include "platform/render/RenderCommands.h"

namespace {

namespace fs = std::filesystem;
using render::testing::GlTest;
using render::testing::pixelAt;

// GoogleTest makes a new fixture for each test, so scenes, commands and log lines do not carry
// over from one to the next.
class ScreenshotTest : public GlTest {
  protected:
    // The registered lambda keeps its own copy of `build`, since the engine holds it after this
    // call returns. One frame is stepped before a test draws anything.
    void load(std::function<std::unique_ptr<engine::Scene>()> build) {
        e.registerScene("T", [build](engine::ProgressReporter&) { return build(); });
        e.loadScene("T");
        e.step();
    }
    // The folder must exist already, because a screenshot into a missing one is refused. With the
    // variable unset, the pictures go to GoogleTest's temporary folder.
    static std::string shotPath(const std::string& name) {
        const char* dir = std::getenv("DEATHMODE_SHOT_DIR");
        return (fs::path(dir ? dir : ::testing::TempDir()) / name).string();
    }
    engine::Engine e{{.quietLog = true}};
};

TEST_F(ScreenshotTest, ThePngHasTheFrameSizeAndTheLogSaysWhereItWent) {
    load(render::testing::showcaseScene);
    // The second size is odd on purpose of coverage: 333 pixels of 3 bytes make rows of 999 bytes,
    // which GL's default pack alignment of 4 would pad to 1000.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{333, 200}}) {
        auto renderer = makeRenderer(w, h);
        const std::string path = shotPath("showcase-" + std::to_string(w) + ".png");
        std::string error;
        ASSERT_TRUE(renderer->screenshot(e, path, error)) << error;
        int width = 0, height = 0, channels = 0;
        // stbi_info reads the size and channel count without decoding the pixels, so this checks
        // the picture's format and not its content.
        ASSERT_TRUE(stbi_info(path.c_str(), &width, &height, &channels)) << path;
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(channels, 3);
        EXPECT_TRUE(e.log().contains("screenshot: " + path + " (" + std::to_string(w) + "x" +
                                     std::to_string(h) + ")"));
    }
}

TEST_F(ScreenshotTest, PathsThatCannotTakeAPngAreRefusedWithTheReason) {
    load(render::testing::showcaseScene);
    auto renderer = makeRenderer(64, 64);
    const std::string dir = ::testing::TempDir();
    struct Case {
        std::string path, reason;
    };
    // Each path fails for a different reason. The last has a proper .png name, so only its folder
    // can be at fault.
    const Case cases[] = {{"", "no file name"},
                          {(fs::path(dir) / "shot.jpg").string(), "not a .png"},
                          {(fs::path(dir) / "missing-dir" / "shot.png").string(), "does not exist"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(renderer->screenshot(e, c.path, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(ScreenshotTest, TheUiDrawsOverTheSceneWithItsCanvasGroupAlpha) {
    load([] {
        auto s = std::make_unique<engine::Scene>("T");
        render::testing::mainCamera(*s, {0, 0, 0}).backgroundColor = {0, 0, 1, 1};
        auto& ui = render::testing::canvas(*s, "UI");
        // The group sits on the canvas object itself, so its alpha reaches the image on the child
        // below.
        auto& group = ui.addComponent<engine::WidgetGroup>();
        group.alpha = 1;
        auto& left = render::testing::child(ui, "Left");
        // Anchors from 0 to 0.5 across cover the left half: in a frame 200 wide, x = 50 falls on
        // the red image and x = 150 on the background.
        render::testing::place(left, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
        render::testing::image(left, {1, 0, 0, 1});
        return s;
    });
    auto renderer = makeRenderer(200, 100);
    renderer->render(e);
    EXPECT_GT(pixelAt(renderer->readFrame(), 50, 50).r, 250);
    EXPECT_GT(pixelAt(renderer->readFrame(), 150, 50).b, 250);
    // No step comes between this change and the next render, so the renderer has to take the alpha
    // as it stands when it draws.
    e.findObject("UI")->getComponent<engine::WidgetGroup>()->alpha = 0;
    renderer->render(e);
    const auto hidden = pixelAt(renderer->readFrame(), 50, 50);
    EXPECT_LT(hidden.r, 5);
    EXPECT_GT(hidden.b, 250);
}

TEST_F(ScreenshotTest, TheScreenshotCommandDrawsOffscreenWhenThereIsNoWindow) {
    render::registerRenderConsoleCommands(e.commands());
    load(render::testing::showcaseScene);
    const std::string path = shotPath("console-shot.png");
    // The test makes no renderer of its own, so the 1280 x 720 expected below is the size the
    // command itself picks.
    EXPECT_EQ(engine::runConsoleLine(e, "screenshot " + path), "ok");
    int width = 0, height = 0, channels = 0;
    ASSERT_TRUE(stbi_info(path.c_str(), &width, &height, &channels)) << path;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // A failed command gives its reason in the returned text, where a good one gives "ok". The two
    // lines after it check the same for a command used outside a script and for an unknown name.
    EXPECT_NE(engine::runConsoleLine(e, "screenshot /no/such/dir/x.png").find("does not exist"),
              std::string::npos);
    EXPECT_NE(engine::runConsoleLine(e, "wait 1").find("only run in scripts"), std::string::npos);
    EXPECT_NE(engine::runConsoleLine(e, "no-such-command").find("no-such-command"), std::string::npos);
}

// A look that counts how often it is brought up to date, a metre across.
class CountedLook : public engine::Component, public engine::Shown {
  public:
    int shown = 0;
    // A sphere round the object's present position. It is worked out at each call, so moving the
    // object after the component is added still counts.
    void bounds(engine::Vec3& centre, float& radius) const override {
        centre = transform().position();
        radius = 0.5f;
    }
    void show(float) override { ++shown; }

  protected:
    // Joining and leaving must pass the same place_, which starts as kNotListed, so that the list
    // can tell where this look stands.
    void onEnable() override { engine().views().join(*this, place_); }
    void onDisable() override { engine().views().leave(*this, place_); }

  private:
    std::size_t place_ = engine::Views::kNotListed;
};

// A headless run brings up to date none of the looks that only an onlooker notices, but for its
// screenshots: then those the camera sees, once a shot.
TEST_F(ScreenshotTest, AHeadlessRunShowsTheLooksTheCameraSeesOnlyForItsScreenshots) {
    render::registerRenderConsoleCommands(e.commands());
    load([] {
        auto s = std::make_unique<engine::Scene>("T");
        render::testing::mainCamera(*s, {0, 0, 0});
        // The camera at the origin looks along +z, so z = 10 is in its view and z = -10 is behind
        // it.
        s->createRoot("Ahead").addComponent<CountedLook>().object().transform().setLocalPosition({0, 0, 10});
        s->createRoot("Behind").addComponent<CountedLook>().object().transform().setLocalPosition(
            {0, 0, -10});
        return s;
    });
    auto shown = [&](const char* name) { return e.findObject(name)->getComponent<CountedLook>()->shown; };
    // Frames stepped with no screenshot taken must leave the count at 0.
    e.stepFrames(5);
    EXPECT_EQ(shown("Ahead"), 0);
    EXPECT_EQ(engine::runConsoleLine(e, "screenshot " + shotPath("looks-shot.png")), "ok");
    EXPECT_EQ(shown("Ahead"), 1);
    EXPECT_EQ(shown("Behind"), 0) << "out of the camera's view";
    // Steps again after a shot, since the first command may have set up drawing that stays: five
    // more frames must still add nothing.
    e.stepFrames(5);
    EXPECT_EQ(shown("Ahead"), 1) << "the offscreen drawing draws only its screenshots";
    EXPECT_EQ(engine::runConsoleLine(e, "screenshot " + shotPath("looks-shot.png")), "ok");
    // One more than before, so each shot brings the look up to date exactly once.
    EXPECT_EQ(shown("Ahead"), 2);
}

}  // namespace
