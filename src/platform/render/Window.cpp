#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

namespace render {

namespace {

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

// The GL driver's libraries stay loaded until the process ends: unloading them
// at window close strands their one-time allocations, which leak checkers then
// report as leaks of ours.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libEGL_mesa") ||
                         std::strstr(name, "libGLX_mesa") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

// SDL 2.26 leaves libdbus's connection state allocated at exit on purpose (shutting
// D-Bus down is not safe while other users may remain); leak-checking builds
// would otherwise fail every windowed run for it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

bool displayAvailable() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::string(driver) == "offscreen")
        return false;
    std::string error;
    if (!startVideo(false, error)) return false;
    const bool shown = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (!startVideo(options.offscreen, error)) return nullptr;
    std::unique_ptr<Window> w(new Window);
    w->offscreen_ = options.offscreen;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to our own target
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    keepGlDriverLoaded();
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The last SDL user also ends SDL's own services (its D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

std::string Window::glDescription() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace render
