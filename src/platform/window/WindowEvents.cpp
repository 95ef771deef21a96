/*
 * Empties SDL's event queue and turns what it holds into the engine's input events. pollEvents()
 * measures the window, then sends each event through toInputEvent(), which scales positions to
 * drawable pixels and asks keyOf() and buttonOf() for the engine's names. An event without a
 * counterpart comes back empty and is skipped. Typed text reaches the listener by a path of its
 * own, and a quit request only changes the return value, so events queued behind it are still
 * delivered.
 */
#include "platform/window/WindowEvents.h"

#include <SDL2/SDL.h>

#include "platform/window/Window.h"

namespace window {

namespace {

using engine::Key;

// Goes by scancode, the key's place on the keyboard, so another layout does not move the controls.
// The three ranges are mapped by offset, which needs Key to list A to Z, Digit1 to Digit9 and F1
// to F12 in the same unbroken order as SDL: SDL_SCANCODE_C is two past A and becomes the value two
// past Key::A.
Key keyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    // SDL counts the digits from 1 to 9, then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        default:
            return Key::Unknown;
    }
}

// Buttons beyond these three, such as the side buttons, give nothing, and toInputEvent() then
// drops the whole event.
std::optional<engine::MouseButton> buttonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return engine::MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return engine::MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return engine::MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<engine::InputEvent> toInputEvent(const SDL_Event& ev, engine::Vec2 toPixels,
                                               engine::Vec2 frame) {
    using engine::InputEvent;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = keyOf(ev.key.keysym.scancode);
            if (key == Key::Unknown) return std::nullopt;
            // SDL sends further key-downs while a key is held; the flag tells those from the first
            // press.
            return ev.type == SDL_KEYDOWN ? InputEvent::keyDown(key, ev.key.repeat != 0)
                                          : InputEvent::keyUp(key);
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            const auto button = buttonOf(ev.button.button);
            if (!button) return std::nullopt;
            const engine::Vec2 at{float(ev.button.x) * toPixels.x, float(ev.button.y) * toPixels.y};
            return ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(*button, at)
                                                  : InputEvent::mouseUp(*button, at);
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // Position and motion take the same scale: in a window 1280 units wide with 2560
            // pixels, toPixels.x is 2 and a move of 5 units becomes 10 pixels.
            return InputEvent::mouseMove(
                {float(ev.motion.x) * toPixels.x, float(ev.motion.y) * toPixels.y},
                {float(ev.motion.xrel) * toPixels.x, float(ev.motion.yrel) * toPixels.y});
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // A flipped wheel reports its steps with the opposite sign, so -1 is turned back into
            // 1 and the direction means the same on both settings.
            const float steps =
                ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(ev.wheel.y) : float(ev.wheel.y);
            return InputEvent::wheelSteps(steps);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // A finger at x 0.5 on a frame 2400 pixels wide lands at 1200; toPixels plays no part
            // here.
            const engine::Vec2 at{ev.tfinger.x * frame.x, ev.tfinger.y * frame.y};
            const std::int64_t id = ev.tfinger.fingerId;
            if (ev.type == SDL_FINGERDOWN) return InputEvent::touchDown(id, at);
            if (ev.type == SDL_FINGERUP) return InputEvent::touchUp(id, at);
            return InputEvent::touchMove(id, at, {ev.tfinger.dx * frame.x, ev.tfinger.dy * frame.y});
        }
        default:
            return std::nullopt;
    }
}

bool pollEvents(Window& window, InputListener& listener) {
    // Both sizes are read once, before the loop, so all events of one call share the same scale. A
    // window side of 0 gives a scale of 1 instead of a division by zero.
    int windowW = 0, windowH = 0, drawW = 0, drawH = 0;
    window.windowSize(windowW, windowH);
    window.drawableSize(drawW, drawH);
    // Mouse positions come in window units; the engine works in drawable pixels.
    const engine::Vec2 toPixels{windowW > 0 ? float(drawW) / float(windowW) : 1.f,
                                windowH > 0 ? float(drawH) / float(windowH) : 1.f};
    const engine::Vec2 frame{float(drawW), float(drawH)};
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) open = false;
        // The listener gets a view into ev, which the next SDL_PollEvent overwrites; one that
        // keeps the text must copy it.
        if (ev.type == SDL_TEXTINPUT) listener.text(ev.text.text);
        if (auto input = toInputEvent(ev, toPixels, frame)) listener.input(*input);
    }
    return open;
}

}  // namespace window
