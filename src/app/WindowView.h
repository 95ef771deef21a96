#pragma once
// The window of a windowed run: its input goes to the engine's event system
// (the debug console takes its keys first), its frames are drawn and shown,
// sound goes to the device. Builds without a window have none.
#include <memory>
#include <string>

#include "platform/render/GlDriver.h"

namespace engine {
class Engine;
}

namespace app {

class WindowView {
  public:
    virtual ~WindowView() = default;
    // Hands the window's waiting input to the engine; false when the window was closed.
    virtual bool takeInput() = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
};

// Whether there is a display to open a window on.
bool hasDisplay();

// The window on the display, drawing `engine`; nullptr with `error` when there
// is none (no display, no GL context of `api`, or a build without a window).
// Throws std::runtime_error when the window opened but cannot draw (no usable
// font, a shader that does not build).
std::unique_ptr<WindowView> openWindowView(engine::Engine& engine, render::GlApi api, int width, int height,
                                           std::string& error);

}  // namespace app
