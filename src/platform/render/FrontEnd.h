#pragma once
// The game as a player sees it: a window (or an offscreen surface for headless
// screenshots) with the renderer, pointer input on the UI, the debug console,
// and the frame loop with real, capped frame times.
//
//   auto front = render::FrontEnd::openWindow(engine, {}, error);   // nullptr: no display
//   front->setConsoleRunner(...);                                   // the scenario commands
//   return front->run({});
//
// The engine outlives the front end; the front end draws through a small system
// it adds to the engine, which goes quiet once the front end is gone.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/DebugConsole.h"
#include "platform/render/PointerInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace engine {
class Engine;
}

namespace render {

struct RunOptions {
    // Called before each frame, after input; returning false ends the run (a
    // scenario script that finished, a frame limit).
    std::function<bool()> beforeFrame;
    // Called after each frame has been drawn and shown.
    std::function<void()> afterFrame;
};

class FrontEnd {
  public:
    // A resizable window of options.width × options.height; nullptr with `error`
    // when no window can be opened (no display).
    static std::unique_ptr<FrontEnd> openWindow(engine::Engine& engine, const WindowOptions& options,
                                                std::string& error);
    // An offscreen surface (no display needed) that draws only for screenshots.
    static std::unique_ptr<FrontEnd> openOffscreen(engine::Engine& engine, int width, int height,
                                                   std::string& error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void setConsoleRunner(DebugConsole::Runner runner) { console_.setRunner(std::move(runner)); }
    DebugConsole& console() { return console_; }
    Renderer& renderer() { return *renderer_; }
    Window& window() { return *window_; }

    // Renders the engine's state now and writes it; see Renderer::screenshot.
    bool screenshot(const std::string& path, std::string& error);

    // The front end drawing `engine`, or nullptr.
    static FrontEnd* of(engine::Engine& engine);
    // The front end drawing `engine`, or a new offscreen one of width × height
    // that the engine keeps (headless runs that take screenshots); nullptr with
    // `error` when no GL context can be had.
    static FrontEnd* ensure(engine::Engine& engine, std::string& error, int width = 1280, int height = 720);

    // The windowed frame loop: events, engine frame, present, frame-rate cap.
    // Ends when the window closes, the game quits or `options` say so.
    void run(const RunOptions& options = {});

  private:
    class Hook;
    FrontEnd(engine::Engine& engine, std::unique_ptr<Window> window);
    bool handleEvents();  // false: the window was closed
    void onDraw();
    void applyCursorLock();

    engine::Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    DebugConsole console_;
    PointerInput pointer_;
    Hook* hook_ = nullptr;  // owned by the engine
    bool cursorLocked_ = false;
};

}  // namespace render
