// The engine's debug shapes in a drawn frame: a line shows over the scene even where a wall
// stands in front of it, and a label paints its text over its point, clear of what the UI draws;
// nothing shows without them.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "RenderTestScene.h"
#include "platform/engine/DebugShapes.h"
#include "platform/engine/ui/Image.h"
#include "support/UiKit.h"

namespace {

using render::testing::GlTest;
using render::testing::pixelAt;
using Shape = engine::MeshRenderer::Shape;

class DebugShapesDrawTest : public GlTest {
  protected:
    // A grey wall 5 m in front of the camera; the shapes are added behind it.
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            render::testing::mainCamera(*s, {0, 0, 0});
            render::testing::shape(*s, "Wall", Shape::Box, {0, 0, 5}, {0.5f, 0.5f, 0.5f, 1}, {20, 20, 0.2f});
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    render::RgbImage frame() {
        auto renderer = makeRenderer(160, 120);
        renderer->render(e);
        return renderer->readFrame();
    }
    int greenPixelsInRows(const render::RgbImage& image, int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width; ++x)
                if (const auto p = pixelAt(image, x, y); p.g > 180 && p.r < 120 && p.b < 120) ++count;
        return count;
    }
    engine::Engine e{{.quietLog = true}};
    engine::DebugShapes& shapes = e.addSystem(std::make_unique<engine::DebugShapes>());
};

TEST_F(DebugShapesDrawTest, ALineBehindAWallShowsOverIt) {
    EXPECT_EQ(greenPixelsInRows(frame(), 0, 120), 0) << "no shapes: only the wall";
    shapes.line({-3, 0, 10}, {3, 0, 10}, engine::debugcolor::kGreen);
    const render::RgbImage drawn = frame();
    EXPECT_GT(greenPixelsInRows(drawn, 57, 63), 20) << "a horizontal line across the middle";
    EXPECT_EQ(greenPixelsInRows(drawn, 0, 50), 0);
}

TEST_F(DebugShapesDrawTest, ALabelPaintsItsTextAboveItsPoint) {
    shapes.label({0, 0, 10}, "Soldier 1: hunting\ntarget Player", engine::debugcolor::kGreen);
    const render::RgbImage drawn = frame();
    EXPECT_GT(greenPixelsInRows(drawn, 20, 60), 10) << "the text, above the middle";
    EXPECT_EQ(greenPixelsInRows(drawn, 61, 120), 0) << "nothing below its point";
}

// A HUD panel over the top half of the screen: the label that would sit there moves below it.
TEST_F(DebugShapesDrawTest, ALabelKeepsClearOfWhatTheUiDraws) {
    engine::SceneObject& hud = e.createObject("HUD");
    hud.addComponent<engine::Canvas>();
    engine::SceneObject& panel = engine::testing::child(hud, "Panel");
    engine::testing::place(panel, {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
    engine::testing::image(panel, {0.1f, 0.1f, 0.6f, 1});
    e.step();
    shapes.label({0, 0, 10}, "Soldier 1: hunting\ntarget Player", engine::debugcolor::kGreen);
    const render::RgbImage drawn = frame();
    EXPECT_EQ(greenPixelsInRows(drawn, 0, 59), 0) << "nothing over the panel";
    EXPECT_GT(greenPixelsInRows(drawn, 60, 120), 10) << "the text, below it";
}

}  // namespace
