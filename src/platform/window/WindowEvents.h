#pragma once
// What the window hears, as the engine's input events: SDL's keys, mouse and
// finger events become engine::InputEvent in drawable pixels (origin top-left),
// handed to a listener; the app posts them to the engine's event system.
// SDL's mouse copies of touches are dropped (the finger events carry them), so a
// touch is never seen twice.
//
//   struct ToEngine : window::InputListener {
//       void input(const engine::InputEvent& e) override { engine.eventSystem().post(e); }
//   };
//   while (window::pollEvents(*window, listener)) { ... a frame ... }
#include <optional>
#include <string_view>

#include "platform/engine/input/InputEvent.h"

union SDL_Event;

namespace window {

class Window;

class InputListener {
  public:
    virtual ~InputListener() = default;
    virtual void input(const engine::InputEvent& event) = 0;
    // Typed text (UTF-8), while the window's text input is on.
    virtual void text(std::string_view) {}
};

// Handles everything SDL has queued: input goes to `listener`. False when the
// window was asked to close. A resize shows in Window::drawableSize.
bool pollEvents(Window& window, InputListener& listener);

// One SDL event as an input event; none for what is not input. `toPixels`
// scales window units to drawable pixels; `frame` is the drawable size (finger
// positions come as fractions of it).
std::optional<engine::InputEvent> toInputEvent(const SDL_Event& event, engine::Vec2 toPixels,
                                               engine::Vec2 frame);

}  // namespace window
