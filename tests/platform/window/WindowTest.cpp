// A window's context speaks the API it was asked for, desktop OpenGL 3.3 or
// OpenGL ES 3.0 (the phone path), and the renderer draws in either.
#include <gtest/gtest.h>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlDriver.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "support/UiKit.h"

namespace {

using namespace engine::testing;

// Builds a scene whose left half is red, then opens a small offscreen window for each API, draws
// the scene in it and reads two pixels back. The scene is loaded once and serves both contexts. In
// each round the window comes before the renderer, so the context exists when the renderer is
// built and is still there when it is destroyed.
TEST(WindowTest, TheContextSpeaksTheApiItWasAskedForAndTheRendererDrawsInIt) {
    engine::Engine e{{.quietLog = true}};
    e.registerScene("T", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("T");
        engine::SceneObject& ui = canvas(*s, "UI");
        engine::SceneObject& left = child(ui, "Left");
        // Anchored from (0, 0) to (0.5, 1), which is columns 0 to 31 of the 64.
        place(left, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
        image(left, {1, 0, 0, 1});
        return s;
    });
    e.loadScene("T");
    e.step();
    for (const render::GlApi api : {render::GlApi::Desktop, render::GlApi::Es}) {
        const bool es = api == render::GlApi::Es;
        SCOPED_TRACE(es ? "OpenGL ES 3.0" : "OpenGL 3.3");
        std::string error;
        auto w = window::Window::open({.width = 64, .height = 32, .offscreen = true, .api = api}, error);
        if (!w) GTEST_SKIP() << "no window on the offscreen driver (" << error << ")";
        EXPECT_EQ(render::currentGlApi(), api);
        EXPECT_EQ(w->glDescription().starts_with("OpenGL ES"), es) << w->glDescription();
        render::Renderer renderer(render::FontAtlas::load());
        renderer.setFrameSize(64, 32);
        renderer.render(e);
        const render::RgbImage frame = renderer.readFrame();
        // Row 16, column 8, three bytes a pixel: (16 * 64 + 8) * 3 = 3096 is its red byte. Column
        // 56 below lies in the other half.
        EXPECT_GT(frame.rows[(16 * 64 + 8) * 3], 250) << "the red half";
        EXPECT_LT(frame.rows[(16 * 64 + 56) * 3], 100) << "the cleared half";
    }
}

}  // namespace
