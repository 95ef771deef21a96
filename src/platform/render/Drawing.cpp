#include "platform/render/Drawing.h"

#include "platform/engine/Engine.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/OffscreenContext.h"

namespace render {

Drawing::~Drawing() {
    // Deleting GL objects acts on the current context, so the renderer's own must be current
    // first.
    if (offscreen_) offscreen_->makeCurrent();
    renderer_.reset();  // in its own context, while that is still there
}

Drawing& Drawing::systemOf(engine::Engine& engine) {
    if (Drawing* d = engine.system<Drawing>()) return *d;
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return static_cast<Drawing&>(engine.addSystem(std::unique_ptr<Drawing>(new Drawing)));
}

void Drawing::start(int width, int height) {
    renderer_ = std::make_unique<Renderer>(fontFiles_ ? FontAtlas::load(*fontFiles_) : FontAtlas::load());
    renderer_->setFrameSize(width, height);
    renderer_->setShowFrameStats(showFrameStats_);
}

Drawing& Drawing::attach(engine::Engine& engine, int width, int height) {
    Drawing& d = systemOf(engine);
    d.detach();
    d.offscreen_.reset();
    d.start(width, height);
    d.drawEachFrame_ = true;
    d.showFrames(engine);
    return d;
}

Drawing* Drawing::ensure(engine::Engine& engine, std::string& error) {
    if (Drawing* d = of(engine)) return d;
    Drawing& d = systemOf(engine);
    auto context = OffscreenContext::open(error, d.offscreenApi_);
    if (!context) return nullptr;
    d.offscreen_ = std::move(context);
    try {
        d.start(d.offscreenWidth_, d.offscreenHeight_);
    } catch (const std::exception& e) {
        error = e.what();
        d.offscreen_.reset();
        return nullptr;
    }
    d.drawEachFrame_ = false;
    d.showFrames(engine);
    return &d;
}

Drawing* Drawing::of(engine::Engine& engine) {
    Drawing* d = engine.system<Drawing>();
    // The system can exist without a renderer, after a setter or detach(), and that counts as no
    // drawing.
    return d && d->renderer_ ? d : nullptr;
}

void Drawing::setOffscreenApi(engine::Engine& engine, GlApi api) {
    systemOf(engine).offscreenApi_ = api;
}

void Drawing::setOffscreenSize(engine::Engine& engine, int width, int height) {
    Drawing& d = systemOf(engine);
    // A zero or negative size becomes 1. It is read when ensure() starts a renderer, so an
    // existing one keeps its size.
    d.offscreenWidth_ = std::max(width, 1);
    d.offscreenHeight_ = std::max(height, 1);
}

void Drawing::setFontFiles(engine::Engine& engine, FontFiles files) {
    systemOf(engine).fontFiles_ = std::move(files);
}

void Drawing::setShowFrameStats(engine::Engine& engine, bool on) {
    Drawing& d = systemOf(engine);
    d.showFrameStats_ = on;
    if (d.renderer_) d.renderer_->setShowFrameStats(on);
}

bool Drawing::showsFrameStats(engine::Engine& engine) {
    const Drawing* d = engine.system<Drawing>();
    return d && d->showFrameStats_;
}

void Drawing::detach() {
    renderer_.reset();
    if (engine_) engine_->views().setDrawn(false);
}

void Drawing::showFrames(engine::Engine& engine) {
    engine_ = &engine;
    // An offscreen drawing shows only its screenshots, which bring the looks up to date themselves.
    engine.views().setDrawn(drawEachFrame_);
    engine.views().setFrameSize(renderer_->frameWidth(), renderer_->frameHeight());
}

bool Drawing::screenshot(engine::Engine& engine, const std::string& path, std::string& error) {
    if (offscreen_) offscreen_->makeCurrent();
    // Between frames, the looks that the cameras see now may not be up to date: a headless run
    // poses nothing until its screenshot, and a script may have moved a camera.
    engine.views().showSeen(engine);
    return renderer_->screenshot(engine, path, error);
}

void Drawing::draw(engine::Engine& engine) {
    if (!renderer_) return;
    // For the next frame's looks: a window's size changes.
    engine.views().setFrameSize(renderer_->frameWidth(), renderer_->frameHeight());
    if (drawEachFrame_) renderer_->render(engine);
}

}  // namespace render
