/*
 * Translates the engine's input events into the keyboard and mouse slot of the hub. Keys pass
 * through key(), which remembers their state in keys_ and reports actions; mouse events write to
 * the hub directly. Once the events are through, updateStick derives the movement axes from keys_,
 * and the pointer lock is set from the resulting mode and pointerWanted_.
 */
#include "platform/touch/KeyboardMouse.h"

#include "platform/engine/Engine.h"
#include "platform/touch/InputHub.h"

namespace touch {
namespace {

using engine::InputEvent;
using engine::Key;

constexpr std::size_t index(Key k) {
    return static_cast<std::size_t>(k);
}

}  // namespace

std::optional<Action> KeyboardMouse::actionOfKey(Key key) {
    // Movement keys have no action and fall to the default; updateStick reads them from keys_
    // instead.
    switch (key) {
        case Key::LeftShift: return Action::Sprint;
        case Key::Space: return Action::Jump;
        case Key::C:
        case Key::LeftCtrl: return Action::Crouch;
        case Key::Z: return Action::Prone;
        case Key::Q: return Action::LeanLeft;
        case Key::E: return Action::LeanRight;
        case Key::R: return Action::Reload;
        case Key::F: return Action::Use;
        case Key::G: return Action::Order;
        case Key::Tab: return Action::NextWeapon;
        case Key::V: return Action::Camera;
        default: return std::nullopt;
    }
}

void KeyboardMouse::sample(engine::Engine& engine, InputHub& hub) {
    engine::EventSystem& events = engine.eventSystem();
    const bool playing = hub.playing(engine);
    // Read once before the loop, so a click that asks for the pointer cannot also fire later in
    // the same batch: the lock is only requested after the loop.
    const bool locked = engine.app().cursorLocked();
    for (const InputEvent& e : events.events()) {
        switch (e.kind) {
            case InputEvent::Kind::KeyDown:
                if (e.repeat) break;
                if (e.key == Key::Escape) {
                    pointerWanted_ = false;
                    // A freed pointer fires and aims no more.
                    hub.setHeld(Source::KeyboardMouse, Action::Fire, false);
                    hub.setHeld(Source::KeyboardMouse, Action::Aim, false);
                    break;
                }
                key(e.key, true, hub);
                break;
            case InputEvent::Kind::KeyUp:
                key(e.key, false, hub);
                break;
            case InputEvent::Kind::MouseDown:
                // Presses need the keyboard layout and a spot off the UI, while the release below
                // has no such test, so a button let go over the UI does not stay held.
                if (e.onUi || hub.mode() != ControlMode::KeyboardMouse) break;
                if (!locked) {
                    // The click that takes the pointer back only takes it.
                    if (e.button == engine::MouseButton::Left) pointerWanted_ = true;
                    break;
                }
                if (e.button == engine::MouseButton::Left) hub.setHeld(Source::KeyboardMouse, Action::Fire, true);
                if (e.button == engine::MouseButton::Right) hub.setHeld(Source::KeyboardMouse, Action::Aim, true);
                break;
            case InputEvent::Kind::MouseUp:
                if (e.button == engine::MouseButton::Left) hub.setHeld(Source::KeyboardMouse, Action::Fire, false);
                if (e.button == engine::MouseButton::Right) hub.setHeld(Source::KeyboardMouse, Action::Aim, false);
                break;
            case InputEvent::Kind::MouseMove:
                // Without the lock the mouse is moving a visible pointer, so its motion must not
                // turn the view.
                if (locked) {
                    hub.addAxis(Source::KeyboardMouse, Axis::LookX, e.motion.x);
                    hub.addAxis(Source::KeyboardMouse, Axis::LookY, -e.motion.y);  // up the desk looks up
                }
                break;
            case InputEvent::Kind::Wheel:
                if (!e.onUi) hub.addAxis(Source::KeyboardMouse, Axis::ScrollWheel, e.wheel * kWheelStep);
                break;
            default:
                break;
        }
    }
    updateStick(hub);
    // pointerWanted_ outlives a pause or a cover, so the lock returns by itself when play resumes.
    // After Escape it stays off until a click in the world, or a bound key pressed in the touch
    // layout, sets it again.
    engine.app().setCursorLocked(playing && pointerWanted_ && hub.mode() == ControlMode::KeyboardMouse);
}

void KeyboardMouse::key(Key k, bool down, InputHub& hub) {
    // Keeps the index inside keys_ for unknown or out-of-range keys.
    if (k == Key::Unknown || index(k) >= keys_.size()) return;
    // Stored before the action lookup because movement keys return early below and updateStick
    // still needs them.
    keys_[index(k)] = down;
    const std::optional<Action> action = actionOfKey(k);
    const bool moves = k == Key::W || k == Key::A || k == Key::S || k == Key::D || k == Key::Up ||
                       k == Key::Down || k == Key::Left || k == Key::Right;
    // Playing with the keys hides the on-screen controls and takes the pointer.
    if (down && (action || moves) && hub.mode() != ControlMode::KeyboardMouse) {
        hub.setMode(ControlMode::KeyboardMouse);
        pointerWanted_ = true;
    }
    if (!action) return;
    // Crouch has two keys: held while either is.
    if (*action == Action::Crouch) down = keys_[index(Key::C)] || keys_[index(Key::LeftCtrl)];
    hub.setHeld(Source::KeyboardMouse, *action, down);
}

void KeyboardMouse::updateStick(InputHub& hub) {
    const auto held = [this](Key a, Key b) { return keys_[index(a)] || keys_[index(b)]; };
    // Opposite keys cancel: D with A gives 1 - 1 = 0. D and Right together still give 1. W with D
    // gives (1, 1), as the diagonal is not shortened here.
    const float x = (held(Key::D, Key::Right) ? 1.f : 0.f) - (held(Key::A, Key::Left) ? 1.f : 0.f);
    const float y = (held(Key::W, Key::Up) ? 1.f : 0.f) - (held(Key::S, Key::Down) ? 1.f : 0.f);
    // Written on every sample, zeros included, so letting go of the last movement key brings the
    // stick back to rest.
    hub.setAxis(Source::KeyboardMouse, Axis::MoveX, x);
    hub.setAxis(Source::KeyboardMouse, Axis::MoveY, y);
}

}  // namespace touch
