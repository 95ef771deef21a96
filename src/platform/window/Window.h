#pragma once
// An SDL2 window with an OpenGL 3.3 core context, or an OpenGL ES 3.0 one (what
// phones have), also on SDL's offscreen video driver (EGL, no display needed). In a
// browser it is the page's canvas, with WebGL 2 (ES 3.0). One Window per process at a
// time. Its input goes out through pollEvents().
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/engine/ui/Screen.h"
#include "platform/render/GlDriver.h"

struct SDL_Window;

namespace window {

struct WindowOptions {
    std::string title = "Deathmode";
    int width = 1280;
    int height = 720;
    bool offscreen = false;  // SDL's offscreen driver: nothing is shown
    bool vsync = true;
    render::GlApi api = render::GlApi::Desktop;
    // The window's icon: iconSize × iconSize RGBA pixels, rows top down (none when empty).
    std::span<const std::uint8_t> iconRgba;
    int iconSize = 0;
};

class Window {
  public:
    // Opens the window and makes its context current; nullptr with `error` saying why.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    bool offscreen() const { return offscreen_; }
    // Size of the drawable area in pixels.
    void drawableSize(int& width, int& height) const;
    // Size in window units, the units of SDL's mouse positions (smaller than
    // the drawable size on high-density screens).
    void windowSize(int& width, int& height) const;
    void swap();
    // Makes this window's context the current one again (after another was made).
    void makeCurrent();
    // The GL renderer string, for the log.
    std::string glDescription() const;
    // Pixels per inch of the display the window is on, as SDL reports it; 0 when it reports none.
    float displayDotsPerInch() const;
    // Whether SDL runs on a phone or tablet, where the display's density is the one the UI
    // should keep to (a desktop monitor is read from further away).
    static bool onHandheld();
    // Whether there is a display to open a window on (a page always has its canvas).
    static bool displayPresent();
    // The drawable pixels at each edge that the screen's cut-outs, rounded corners or gesture
    // bar cover, where the system says so (a browser's safe-area insets); none on the desktop,
    // where the command line says.
    std::optional<engine::ScreenInsets> safeAreaInsets() const;

    // A locked pointer is hidden and reports only motion (looking around while playing).
    void setPointerLocked(bool locked);
    // Typed text arrives (as text, besides the keys) while on.
    void setTextInput(bool on);
    // Opens a web address in the user's browser.
    static bool openUrl(const std::string& url);

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

}  // namespace window
