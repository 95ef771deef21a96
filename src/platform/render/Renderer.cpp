#include "platform/render/Renderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/DebugConsole.h"

namespace render {

Renderer::Renderer(std::shared_ptr<const FontAtlas> atlas)
    : atlas_(std::move(atlas)), ui_(*atlas_), painter_(*atlas_) {}

void Renderer::setFrameSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void Renderer::render(const engine::Engine& engine) {
    target_.bind(width_, height_);
    scene_.draw(engine, width_, height_);
    const engine::Vec2 window{float(width_), float(height_)};
    painter_.paint(engine, window, engine.eventSystem().heldButton());
    painter_.paintLayers(engine.eventSystem(), window);
    if (console_ && console_->isOpen()) painter_.paintConsole(console_->lines(), console_->input(), window);
    ui_.draw(painter_.vertices(), width_, height_);
    target_.resolve();
}

RgbImage Renderer::readFrame() const {
    return {target_.width(), target_.height(), target_.readRgb()};
}

bool Renderer::screenshot(engine::Engine& engine, const std::string& path, std::string& error) {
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
