#pragma once
// Raw input as the window (or a test, or a script) hands it to the engine's
// event system: keys, mouse buttons, motion and wheel, and touches. Positions
// are frame pixels with the origin at the top-left corner, y down.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/Math.h"

namespace engine {

// Keys by their place on the keyboard, named as on a US layout, so that the
// movement keys stay under the left hand on any layout.
// clang-format off
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Backspace, Tab, Backquote,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// "W", "Digit1", "Space", "LeftShift", ...; "Unknown" for Key::Unknown.
std::string_view keyName(Key key);
// The key of a name keyName() gives (case-insensitive); none for anything else.
std::optional<Key> keyNamed(std::string_view name);

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };
inline constexpr std::size_t kMouseButtonCount = static_cast<std::size_t>(MouseButton::Count);

struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        TouchDown,
        TouchMove,
        TouchUp,
    };
    Kind kind = Kind::KeyDown;
    Key key = Key::Unknown;                  // KeyDown, KeyUp
    bool repeat = false;                     // KeyDown sent again while the key is held
    MouseButton button = MouseButton::Left;  // MouseDown, MouseUp
    std::int64_t touch = 0;                  // Touch*: the finger, the same from down to up
    Vec2 position{0, 0};                     // mouse and touch events: frame pixels
    Vec2 motion{0, 0};                       // MouseMove, TouchMove: pixels since the last one,
                                             // also while the pointer is locked
    float wheel = 0;                         // Wheel: steps, positive away from the player
    // Set by the event system: a UI element (a button, a slider, a panel that
    // takes presses) was under this press, so controls of the world leave the
    // press and what follows it alone.
    bool onUi = false;

    static InputEvent keyDown(Key k, bool repeat = false) {
        return {.kind = Kind::KeyDown, .key = k, .repeat = repeat};
    }
    static InputEvent keyUp(Key k) { return {.kind = Kind::KeyUp, .key = k}; }
    static InputEvent mouseDown(MouseButton b, Vec2 at) {
        return {.kind = Kind::MouseDown, .button = b, .position = at};
    }
    static InputEvent mouseUp(MouseButton b, Vec2 at) {
        return {.kind = Kind::MouseUp, .button = b, .position = at};
    }
    static InputEvent mouseMove(Vec2 at, Vec2 motion) {
        return {.kind = Kind::MouseMove, .position = at, .motion = motion};
    }
    static InputEvent wheelSteps(float steps) { return {.kind = Kind::Wheel, .wheel = steps}; }
    static InputEvent touchDown(std::int64_t id, Vec2 at) {
        return {.kind = Kind::TouchDown, .touch = id, .position = at};
    }
    static InputEvent touchMove(std::int64_t id, Vec2 at, Vec2 motion) {
        return {.kind = Kind::TouchMove, .touch = id, .position = at, .motion = motion};
    }
    static InputEvent touchUp(std::int64_t id, Vec2 at) {
        return {.kind = Kind::TouchUp, .touch = id, .position = at};
    }
};

}  // namespace engine
