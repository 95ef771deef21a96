#pragma once
// The engine's drawing: a renderer in the GL context it was made in, run in the
// frame's draw phase. A window makes it in the window's context (attach) and
// presents each frame; a headless run that takes a screenshot gets one in an
// offscreen context of its own (ensure), which renders only for screenshots.
// The engine owns it; it reads the scene and never changes it.
//
//   render::Drawing& drawing = render::Drawing::attach(engine, w, h);  // the window's context is current
//   ...                                                                // frames draw and present
//   drawing.detach();                                                  // before the window closes
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/System.h"
#include "platform/render/FontLookup.h"
#include "platform/render/GlDriver.h"
#include "platform/render/Renderer.h"

namespace engine {
class Engine;
}

namespace render {

class OffscreenContext;

class Drawing final : public engine::System {
  public:
    // Draws every frame in the current GL context, which the caller keeps alive
    // until detach(). Throws std::runtime_error when a shader or the font cannot be made
    // (no usable font: the message says what is missing).
    static Drawing& attach(engine::Engine& engine, int width, int height);
    // The engine's drawing, or one in a new offscreen context that the engine
    // keeps (drawn only for screenshots); nullptr with `error` when no GL
    // context can be had.
    static Drawing* ensure(engine::Engine& engine, std::string& error);
    // The engine's drawing while it has a renderer, or nullptr.
    static Drawing* of(engine::Engine& engine);
    // Which API an offscreen context that ensure() opens from now on speaks.
    static void setOffscreenApi(engine::Engine& engine, GlApi api);
    // The frame size of an offscreen drawing that ensure() makes from now on (1280 × 720 unless set).
    static void setOffscreenSize(engine::Engine& engine, int width, int height);
    // The UI's font files on a platform that names them (its fonts packed with the assets);
    // elsewhere the drawing finds the UI's family on the system (findFontFiles).
    static void setFontFiles(engine::Engine& engine, FontFiles files);
    // The frame-timing line over every frame drawn from now on (see Renderer).
    static void setShowFrameStats(engine::Engine& engine, bool on);
    static bool showsFrameStats(engine::Engine& engine);

    ~Drawing() override;

    // Releases the renderer in its context (current again by then); the engine
    // draws nothing more until the next attach.
    void detach();

    Renderer& renderer() { return *renderer_; }
    // Renders the engine's state now and writes it; see Renderer::screenshot.
    bool screenshot(engine::Engine& engine, const std::string& path, std::string& error);

    void draw(engine::Engine& engine) override;

  private:
    Drawing() = default;
    static Drawing& systemOf(engine::Engine& engine);
    void start(int width, int height);
    // The engine's views from now on: what its cameras see in this drawing's frame size, shown each
    // frame while the drawing draws each frame.
    void showFrames(engine::Engine& engine);

    std::unique_ptr<OffscreenContext> offscreen_;  // outlives the renderer
    std::unique_ptr<Renderer> renderer_;
    engine::Engine* engine_ = nullptr;  // whose views it shows, once it has a renderer
    bool drawEachFrame_ = false;
    GlApi offscreenApi_ = GlApi::Desktop;
    int offscreenWidth_ = 1280, offscreenHeight_ = 720;
    bool showFrameStats_ = false;
    std::optional<FontFiles> fontFiles_;
};

}  // namespace render
