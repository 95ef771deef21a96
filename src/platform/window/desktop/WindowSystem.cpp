// What a desktop window learns from the system around it.
#include <cstdlib>

#include "platform/window/Window.h"

namespace window {

bool Window::displayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// A desktop screen has no cut-outs; --safe-area imitates a phone's.
std::optional<engine::ScreenInsets> Window::safeAreaInsets() const {
    return std::nullopt;
}

}  // namespace window
