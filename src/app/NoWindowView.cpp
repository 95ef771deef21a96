// A build without the window and device sound: every run is headless.
#include "app/WindowView.h"

namespace app {

std::unique_ptr<WindowView> openWindowView(engine::Engine&, render::GlApi, int, int, std::string& error) {
    error = "this build of deathmode has no window";
    return nullptr;
}

}  // namespace app
