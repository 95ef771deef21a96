#pragma once
// Draws a frame: the scene from the main camera and the engine's debug shapes, smoothed (by
// multisampling on a GPU, by an edge filter on a CPU rasteriser), then the UI (a button a
// pointer holds drawn pressed), then the debug console, into its own render
// target of the frame size. A window presents that target; an offscreen run
// only reads it back for screenshots. Needs a current OpenGL 3.3 context for
// its whole life; reads the scene and never changes it.
#include <memory>
#include <string>

#include "platform/render/DebugShapeRenderer.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiPainter.h"
#include "platform/render/UiRenderer.h"

namespace engine {
class Engine;
}

namespace render {

class DebugConsole;

class Renderer {
  public:
    // Throws std::runtime_error when a shader, the font or the target cannot be made.
    explicit Renderer(std::shared_ptr<const FontAtlas> atlas);

    // Size of the frame in pixels (the window's drawable size).
    void setFrameSize(int width, int height);
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    // The console drawn over everything while it is open; nullptr: none.
    void setConsole(const DebugConsole* console) { console_ = console; }
    // The frame-timing line in the top-left corner: frame time, draw calls, triangles.
    void setShowFrameStats(bool on) { showFrameStats_ = on; }
    bool showsFrameStats() const { return showFrameStats_; }

    // How the scene's edges are smoothed; chosen for the driver at start.
    Smoothing smoothing() const { return target_.smoothing(); }
    void setSmoothing(Smoothing smoothing) { target_.setSmoothing(smoothing); }

    // What the last frame cost to draw.
    struct FrameStats {
        float frameMilliseconds = 0;  // the engine's last unscaled frame time
        std::size_t drawCalls = 0;
        std::size_t triangles = 0;
    };
    const FrameStats& lastFrameStats() const { return stats_; }

    // Draws one frame of the engine's current state into the render target.
    void render(const engine::Engine& engine);
    // Copies the last frame into the window.
    void present(int windowWidth, int windowHeight) const { target_.present(windowWidth, windowHeight); }
    // The last rendered frame.
    RgbImage readFrame() const;
    // Renders the current state now and writes it as PNG. Logs
    // "screenshot: FILE (WxH)" on success; on failure returns false with `error`.
    bool screenshot(engine::Engine& engine, const std::string& path, std::string& error);

    const UiPainter& painter() const { return painter_; }
    const SceneRenderer& scene() const { return scene_; }

  private:
    std::shared_ptr<const FontAtlas> atlas_;
    SceneRenderer scene_;
    DebugShapeRenderer debugShapes_;
    UiRenderer ui_;
    UiPainter painter_;
    RenderTarget target_;
    int width_ = 1280, height_ = 720;
    const DebugConsole* console_ = nullptr;
    bool showFrameStats_ = false;
    FrameStats stats_;
    std::string statsLine_;
    void paintFrameStats(engine::Vec2 window);
};

}  // namespace render
