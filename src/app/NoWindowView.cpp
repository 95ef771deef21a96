// A build without the window and device sound: every run is headless.
#include "app/WindowView.h"

#include <cstdlib>

namespace app {

// A display may be there, but this build cannot use it: the front end says so and runs headless.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<WindowView> openWindowView(engine::Engine&, render::GlApi, int, int, std::string& error) {
    error = "this build of deathmode has no window";
    return nullptr;
}

}  // namespace app
