/*
 * Opens an SDL2 window with an OpenGL or OpenGL ES context and wraps the SDL calls made on it.
 * open() goes in a fixed order: video subsystem, context attributes, window, icon, context, then a
 * check of what the driver really gave. A step that fails, the icon aside, fills `error` and
 * returns nullptr. What was made by then is undone by hand before the window exists and by the
 * destructor after.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/render/GlDebug.h"
#include "platform/render/GlDriver.h"

namespace window {

namespace {

// SDL reads the driver hint when video starts, so it is settled before SDL_InitSubSystem. The
// windowed path resets it, so an earlier offscreen window in the same process does not leave its
// driver chosen.
bool startVideo(bool offscreen, std::string& error) {
    // The offscreen driver is chosen over whatever the environment asks for.
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

// SDL 2.26 leaves libdbus's connection state allocated at exit on purpose (shutting
// D-Bus down is not safe while other users may remain); leak-checking builds
// would otherwise fail every windowed run for it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (!startVideo(options.offscreen, error)) return nullptr;
    std::unique_ptr<Window> w(new Window);
    w->offscreen_ = options.offscreen;
    const bool es = options.api == render::GlApi::Es;
    // SDL uses these attributes when it creates the window and the context, so they are all set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to our own target
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, render::glDebugWanted() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // The destructor quits video only when window_ is set, so without a window startVideo's
        // init is balanced here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A 64 pixel icon needs 64 × 64 × 4 = 16384 bytes; with any other length the window opens
    // without an icon and without an error.
    if (options.iconSize > 0 &&
        options.iconRgba.size() == std::size_t(options.iconSize) * std::size_t(options.iconSize) * 4) {
        // SDL copies the pixels; the surface only borrows them for the call.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(options.iconRgba.data()), options.iconSize, options.iconSize, 32,
            options.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // A driver may give another version or API than was asked for, so the live context is checked.
    // A desktop 3.2 context counts as 32, below 33, and is refused.
    const int needed = es ? 30 : 33;
    if (render::glVersion() < needed || (render::currentGlApi() == render::GlApi::Es) != es) {
        error = std::string(es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed, the driver offers " +
                render::glDescription();
        return nullptr;
    }
    render::keepGlDriverLoaded();
    render::installGlDebug();
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    return w;
}

// The context goes before the window it draws to. Either may be null after an open() that stopped
// early.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The last SDL user also ends SDL's own services (its D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

float Window::displayDotsPerInch() const {
    // An unknown display, a failed query and a density that is not positive all come out as 0.
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
    return diagonal > 0 ? diagonal : 0;
}

bool Window::onHandheld() {
    const std::string_view platform = SDL_GetPlatform();
    return platform == "Android" || platform == "iOS";
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::setPointerLocked(bool locked) {
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Window::setTextInput(bool on) {
    on ? SDL_StartTextInput() : SDL_StopTextInput();
}

bool Window::openUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

std::string Window::glDescription() const {
    return render::glDescription();
}

}  // namespace window
