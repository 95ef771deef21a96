#pragma once
// An SDL2 window with an OpenGL 3.3 core context (through libepoxy), or the
// same context on SDL's offscreen video driver (EGL, no display needed) for
// headless screenshots and tests. One Window per process at a time.
#include <memory>
#include <string>

struct SDL_Window;

namespace render {

struct WindowOptions {
    std::string title = "Deathmode";
    int width = 1280;
    int height = 720;
    bool offscreen = false;  // SDL's offscreen driver: nothing is shown
    bool vsync = true;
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
    void swap();
    // Makes this window's context the current one again (after another was made).
    void makeCurrent();
    // The GL renderer string, for the log.
    std::string glDescription() const;

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

// Whether a real display can be opened (SDL's default video driver starts).
bool displayAvailable();

}  // namespace render
