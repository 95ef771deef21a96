/*
 * Runs one frame in a fixed order: scene and debug lines into the target, resolve, then the UI
 * over the smoothed picture. The painter only gathers triangles from the UI, labels, stats line
 * and console; ui_ draws them all in one call at the end. screenshot goes through the same render,
 * so it also replaces the last frame and its stats.
 */
#include "platform/render/Renderer.h"

#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/render/DebugConsole.h"
#include "platform/render/GlDriver.h"

namespace render {

// Members are built in the header's order, so atlas_ must stay declared before ui_ and painter_,
// which take *atlas_. The pointer must not be null.
Renderer::Renderer(std::shared_ptr<const FontAtlas> atlas)
    : atlas_(std::move(atlas)),
      ui_(*atlas_),
      painter_(*atlas_),
      target_(softwareRasterizer() ? Smoothing::EdgeFilter : Smoothing::Multisample) {}

// Takes effect at the next render, when the target is bound at this size.
void Renderer::setFrameSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void Renderer::render(const engine::Engine& engine) {
    target_.bind(width_, height_);
    scene_.draw(engine, width_, height_);
    debugShapes_.drawLines(engine, width_, height_);
    target_.resolve();
    const std::size_t uiTriangles = painter_.vertices().size() / 3;  // the last frame's, for the stats line
    stats_.frameMilliseconds = engine.clock().unscaledFrameTime() * 1000.f;
    // The UI is one call, and the debug lines two more when there are any.
    stats_.drawCalls = scene_.drawCalls() + 1 + (debugShapes_.drawnSegments() > 0 ? 2 : 0);
    stats_.triangles = scene_.drawnTriangles() + uiTriangles;
    const engine::Vec2 window{float(width_), float(height_)};
    painter_.paint(engine, window, engine.eventSystem().heldButton());
    painter_.paintLayers(engine.eventSystem(), window);
    debugShapes_.paintLabels(engine, *atlas_, painter_, window);
    if (showFrameStats_) paintFrameStats(window);
    if (console_ && console_->isOpen()) painter_.paintConsole(console_->lines(), console_->input(), window);
    // Must come after the last paint call, since anything added to the painter later would miss
    // this frame.
    ui_.draw(painter_.vertices(), width_, height_);
}

// The UI's own triangles are the previous frame's: this frame's are known only once it is painted.
void Renderer::paintFrameStats(engine::Vec2 window) {
    char line[128];
    const float ms = stats_.frameMilliseconds;
    // 16.7 ms shows as 60 fps; a frame time of 0 shows 0 fps instead of dividing by zero.
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps  %zu draws  %.1fk tris", double(ms),
                  ms > 0 ? 1000.0 / double(ms) : 0.0, stats_.drawCalls, double(stats_.triangles) / 1000.0);
    statsLine_.assign(line);
    // Top centre, small: clear of the HUD's corners and the touch controls.
    const float scale = std::max(window.y / 720.f, 0.5f);
    const engine::Rect box{window.x * 0.5f - 190 * scale, 4 * scale, 380 * scale, 26 * scale};
    painter_.addPanel(box, {0, 0, 0, 0.6f}, 6 * scale, UiPainter::kPanel);
    painter_.addText(statsLine_, FontFace::Bold, 16 * scale, box, 1, {0.6f, 1, 0.6f, 1});
}

RgbImage Renderer::readFrame() const {
    return {target_.width(), target_.height(), target_.readRgb()};
}

bool Renderer::screenshot(engine::Engine& engine, const std::string& path, std::string& error) {
    // The path is checked first, so a bad one fails before a frame is drawn.
    if (std::string problem = screenshotPathProblem(path); !problem.empty()) {
        error = "screenshot: " + problem;
        return false;
    }
    render(engine);
    const RgbImage frame = readFrame();
    if (!writePng(path, frame, error)) return false;
    engine.log().write("screenshot: " + path + " (" + std::to_string(frame.width) + "x" +
                       std::to_string(frame.height) + ")");
    return true;
}

}  // namespace render
