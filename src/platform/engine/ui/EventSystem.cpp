/*
 * Turns queued raw input into one frame's events and divides them between a covering layer, the UI
 * and the game. post() collects events; sampleInput() swaps them in, updates the held state and
 * passes each one to the cover or to pointerToUi(), which drives PointerInput. A finished click
 * comes back through press(), the step that selects the object and runs the bindings. Held keys,
 * held buttons and PointerInput's open presses last from frame to frame, while motion and wheel
 * start again from zero.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/PointerInput.h"

namespace engine {

EventSystem::EventSystem() : pointer_(std::make_unique<PointerInput>()) {
    pending_.reserve(64);
    frameEvents_.reserve(64);
}

EventSystem::~EventSystem() = default;

// The object is selected before its bindings run, so a handler that reads selected() finds this
// button, and a selection the handler makes itself stays.
bool EventSystem::press(Button& button) {
    if (!takesInput() || !button.canBePressed()) return false;
    setSelected(&button.object());
    return button.press();
}

void EventSystem::addLayer(ScreenLayer& layer) {
    if (std::find(layers_.begin(), layers_.end(), &layer) == layers_.end()) layers_.push_back(&layer);
}

void EventSystem::removeLayer(const ScreenLayer& layer) {
    std::erase(layers_, &layer);
}

const ScreenLayer* EventSystem::coverUp() const {
    return coveringLayer();
}

ScreenLayer* EventSystem::coveringLayer() const {
    // Registration order decides between two covers: the layer added first takes the input until
    // it stops covering.
    for (ScreenLayer* layer : layers_)
        if (layer->coversScreen()) return layer;
    return nullptr;
}

void EventSystem::post(const InputEvent& event) {
    pending_.push_back(event);
    pending_.back().onUi = false;  // the event system decides that
}

void EventSystem::setScreenSize(Vec2 pixels) {
    // At least one pixel each way, so a window reported as 0 by 0 gives no zero-sized frame to lay
    // out.
    screen_.pixels = {std::max(pixels.x, 1.f), std::max(pixels.y, 1.f)};
}

void EventSystem::setScreenDensity(float dotsPerInch) {
    screen_.dotsPerInch = dotsPerInch > 0 ? dotsPerInch : 0;
}

void EventSystem::setSafeInsets(ScreenInsets insets) {
    screen_.insets = insets;
}

Button* EventSystem::heldButton() const {
    return pointer_->heldButton();
}

Slider* EventSystem::draggedSlider() const {
    return pointer_->draggedSlider();
}

void EventSystem::sampleInput(Engine& engine) {
    // Swapping keeps both buffers' capacity: no allocation once they have grown.
    frameEvents_.swap(pending_);
    // After the swap this holds last frame's events. Emptied before the loop, it also takes
    // whatever a handler posts during it, so the list being walked never grows and such events
    // wait for the next call.
    pending_.clear();
    mouseMotion_ = {0, 0};
    wheel_ = 0;
    // Asked once, so the whole batch takes one path even if a click in it raises a cover. press()
    // asks again for itself and refuses a second click in that batch.
    ScreenLayer* const cover = coveringLayer();
    const bool covered = cover != nullptr;
    for (InputEvent& e : frameEvents_) {
        using Kind = InputEvent::Kind;
        // Under a cover a press does not count as held; its release still does.
        const bool down = e.kind == Kind::KeyDown || e.kind == Kind::MouseDown;
        switch (e.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp:
                // A key held when the cover came up must still be let go under it, or it would
                // stay held after the cover has gone.
                if (!(down && covered)) keysHeld_.set(static_cast<std::size_t>(e.key), down);
                break;
            case Kind::MouseDown:
            case Kind::MouseUp:
                if (!(down && covered)) mouseHeld_.set(static_cast<std::size_t>(e.button), down);
                mousePosition_ = e.position;
                break;
            case Kind::MouseMove:
                if (!covered) mouseMotion_ += e.motion;
                mousePosition_ = e.position;
                break;
            case Kind::Wheel:
                if (!covered) wheel_ += e.wheel;
                break;
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp:
                break;
        }
        if (covered) {
            e.onUi = true;  // the cover has it
            // With its press forgotten, a pointer that comes up later is unknown to has() and
            // clicks nothing.
            pointer_->cancelAll();
            const bool leftButton =
                (e.kind == Kind::MouseDown || e.kind == Kind::MouseUp) && e.button == MouseButton::Left;
            if (leftButton || e.kind == Kind::TouchDown || e.kind == Kind::TouchUp) cover->pointer(e, screen_);
        } else {
            pointerToUi(engine, e);
        }
    }
}

void EventSystem::pointerToUi(Engine& engine, InputEvent& e) {
    using Kind = InputEvent::Kind;
    const bool mouse = e.kind == Kind::MouseDown || e.kind == Kind::MouseUp || e.kind == Kind::MouseMove;
    const bool touch = e.kind == Kind::TouchDown || e.kind == Kind::TouchUp || e.kind == Kind::TouchMove;
    if (!mouse && !touch) return;
    // Only the left button presses the UI; the others are the world's.
    if ((e.kind == Kind::MouseDown || e.kind == Kind::MouseUp) && e.button != MouseButton::Left) return;
    const PointerInput::PointerId id = mouse ? PointerInput::kMouse : e.touch;
    // A locked pointer is hidden and points at nothing: the place it reports is where it was
    // when it locked, and a button left there must not take every shot fired since.
    const bool lockedMouse = mouse && engine.app().cursorLocked();
    switch (e.kind) {
        case Kind::MouseDown:
        case Kind::TouchDown:
            if (lockedMouse) return;
            // A press that misses the UI leaves no entry in PointerInput, so its later moves and
            // release stay with the world too.
            e.onUi = pointer_->pressed(engine, id, e.position, screen_.pixels);
            break;
        case Kind::MouseMove:
        case Kind::TouchMove:
            if (!pointer_->has(id)) return;
            e.onUi = true;
            pointer_->moved(engine, id, e.position, screen_.pixels);
            break;
        default:  // up
            // The lock is not checked here: a press begun before the mouse locked must still end.
            if (!pointer_->has(id)) return;
            e.onUi = true;
            pointer_->released(engine, id, e.position, screen_.pixels);
            break;
    }
}

}  // namespace engine
