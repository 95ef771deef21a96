#include "platform/touch/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiLayout.h"

namespace touch {
namespace {

using engine::InputEvent;
using engine::Rect;
using engine::Vec2;

// The rectangle of `o` in the reference pixels of a canvas whose rectangle is `canvas`.
Rect rectIn(const engine::SceneObject& o, const Rect& canvas) {
    if (o.getComponent<engine::Canvas>() || !o.parent()) return canvas;
    const Rect parent = rectIn(*o.parent(), canvas);
    const auto* layout = o.getComponent<engine::RectLayout>();
    return layout ? layout->resolve(parent) : parent;
}

const engine::Canvas* canvasOf(const engine::SceneObject& o) {
    for (const engine::SceneObject* at = &o; at; at = at->parent())
        if (const auto* canvas = at->getComponent<engine::Canvas>()) return canvas;
    return nullptr;
}

}  // namespace

void TouchButton::describe(engine::FieldVisitor& v) {
    v.field("action", action);
    v.field("idleColor", idleColor);
    v.field("heldColor", heldColor);
    v.field("held", held);
}

void TouchControls::describe(engine::FieldVisitor& v) {
    v.field("pad", pad);
    v.field("stick", stick);
    v.field("stickKnob", stickKnob);
    v.field("stickRadius", stickRadius);
    v.field("lookArea", lookArea);
    v.field("lookPerPixel", lookPerPixel);
    v.field("pinchPerPixel", pinchPerPixel);
    v.field("buttons", buttons);
    v.field("touchLayoutAtStart", touchLayoutAtStart);
    v.field("stickValue", stickValue);
}

void TouchControls::onEnable() {
    if (InputHub* hub = InputHub::of(engine())) {
        hub->addSource(*this);
        hub->setMode(touchLayoutAtStart ? ControlMode::Touch : ControlMode::KeyboardMouse);
    }
}

void TouchControls::onDisable() {
    if (InputHub* hub = InputHub::of(engine())) {
        releaseAll(*hub);
        hub->removeSource(*this);
    }
}

void TouchControls::sample(engine::Engine& e, InputHub& hub) {
    engine::EventSystem& events = e.eventSystem();
    // The controls keep to the screen's safe area and scale with its density, as the canvas is drawn.
    if (const engine::Canvas* canvas = canvasOf(object())) frame_ = engine::canvasFrame(*canvas, events.screen());
    const float canvasScale = frame_.scale;
    // Frame pixels (y down) to the canvas's reference pixels (y up).
    const auto toCanvas = [this](Vec2 pixel) { return frame_.toCanvas(pixel); };
    for (const InputEvent& ev : events.events()) {
        // A real finger brings the touch layout back, however the player played before.
        if (ev.kind == InputEvent::Kind::TouchDown && !ev.onUi) hub.setMode(ControlMode::Touch);
        const bool mouseAsFinger = hub.mode() == ControlMode::Touch && ev.button == engine::MouseButton::Left;
        switch (ev.kind) {
            case InputEvent::Kind::TouchDown:
                if (!ev.onUi) down(ev.touch, toCanvas(ev.position), hub);
                break;
            case InputEvent::Kind::TouchMove:
                move(ev.touch, toCanvas(ev.position), Vec2{ev.motion.x, -ev.motion.y} / canvasScale, hub);
                break;
            case InputEvent::Kind::TouchUp:
                up(ev.touch, hub);
                break;
            case InputEvent::Kind::MouseDown:
                if (mouseAsFinger && !ev.onUi) down(kMouseFinger, toCanvas(ev.position), hub);
                break;
            case InputEvent::Kind::MouseMove:
                move(kMouseFinger, toCanvas(ev.position), Vec2{ev.motion.x, -ev.motion.y} / canvasScale,
                     hub);
                break;
            case InputEvent::Kind::MouseUp:
                if (ev.button == engine::MouseButton::Left) up(kMouseFinger, hub);
                break;
            default:
                break;
        }
    }
    // The keyboard took over: whatever the fingers held is let go.
    if (hub.mode() != ControlMode::Touch && fingerCount_ > 0) releaseAll(hub);
}

Rect TouchControls::rectOf(const engine::RectLayout& layout) const {
    return rectIn(layout.object(), frame_.rect);
}

TouchControls::Finger* TouchControls::finger(std::int64_t id) {
    for (std::size_t i = 0; i < fingerCount_; ++i)
        if (fingers_[i].id == id) return &fingers_[i];
    return nullptr;
}

void TouchControls::down(std::int64_t id, Vec2 at, InputHub& hub) {
    // The widgets are where the layout puts them even in the frame that shows them again.
    if (hub.mode() != ControlMode::Touch || fingerCount_ == fingers_.size() || finger(id)) return;
    Finger f{id, Holds::Nothing, 0, at};
    // Buttons first: they sit over the stick's and the look area's edges.
    for (std::size_t i = 0; i < buttons.size() && f.holds == Holds::Nothing; ++i) {
        TouchButton* b = buttons[i].get();
        const auto* layout = b ? b->object().getComponent<engine::RectLayout>() : nullptr;
        if (!layout || !b->enabled() || !rectOf(*layout).contains(at)) continue;
        f.holds = Holds::Button;
        f.button = i;
        b->held = true;
        hub.setHeld(Source::Touch, b->action, true);
    }
    if (f.holds == Holds::Nothing && stick.get() && rectOf(*stick.get()).contains(at)) {
        f.holds = Holds::Stick;
        setStick(at, hub);
    }
    if (f.holds == Holds::Nothing && lookArea.get() && rectOf(*lookArea.get()).contains(at))
        f.holds = Holds::Look;
    if (f.holds != Holds::Nothing) fingers_[fingerCount_++] = f;
}

void TouchControls::move(std::int64_t id, Vec2 at, Vec2 motion, InputHub& hub) {
    Finger* f = finger(id);
    if (!f) return;
    if (f->holds == Holds::Stick) setStick(at, hub);
    if (f->holds == Holds::Look) {
        // Two fingers on the look area pinch: closing them zooms in.
        Finger* other = nullptr;
        for (std::size_t i = 0; i < fingerCount_; ++i)
            if (fingers_[i].holds == Holds::Look && fingers_[i].id != id) other = &fingers_[i];
        if (other) {
            const float before = glm::distance(f->at, other->at);
            const float after = glm::distance(at, other->at);
            hub.addAxis(Source::Touch, Axis::ScrollWheel, (before - after) * pinchPerPixel);
        } else {
            hub.addAxis(Source::Touch, Axis::LookX, motion.x * lookPerPixel);
            hub.addAxis(Source::Touch, Axis::LookY, motion.y * lookPerPixel);
        }
    }
    f->at = at;
}

void TouchControls::up(std::int64_t id, InputHub& hub) {
    Finger* f = finger(id);
    if (!f) return;
    if (f->holds == Holds::Button)
        if (TouchButton* b = buttons[f->button].get()) {
            b->held = false;
            hub.setHeld(Source::Touch, b->action, false);
        }
    if (f->holds == Holds::Stick) {
        stickValue = Vec2{0};
        hub.setAxis(Source::Touch, Axis::MoveX, 0);
        hub.setAxis(Source::Touch, Axis::MoveY, 0);
    }
    *f = fingers_[--fingerCount_];
}

void TouchControls::releaseAll(InputHub& hub) {
    while (fingerCount_ > 0) up(fingers_[fingerCount_ - 1].id, hub);
    hub.releaseAll(Source::Touch);
}

// The stick's deflection: the finger's offset from the area's centre, full at stickRadius.
void TouchControls::setStick(Vec2 at, InputHub& hub) {
    const engine::RectLayout* area = stick.get();
    if (!area) return;
    const Rect r = rectOf(*area);
    Vec2 offset = at - Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float length = glm::length(offset);
    if (length > stickRadius) offset *= stickRadius / length;
    stickValue = stickRadius > 0 ? offset / stickRadius : Vec2{0};
    hub.setAxis(Source::Touch, Axis::MoveX, stickValue.x);
    hub.setAxis(Source::Touch, Axis::MoveY, stickValue.y);
}

// The pad shows while the touch layout is in use and the game is played (not under the pause
// or a result panel); the knob sits where the stick is pushed and a held button lights up.
void TouchControls::onLateUpdate() {
    const InputHub* hub = InputHub::of(engine());
    const bool show = hub && hub->mode() == ControlMode::Touch && hub->playing(engine());
    if (engine::SceneObject* shown = pad.get(); shown && shown->ownActive() != show) shown->setActive(show);
    if (engine::RectLayout* knob = stickKnob.get()) knob->offsetFromAnchors = stickValue * stickRadius;
    for (const engine::Ref<TouchButton>& ref : buttons)
        if (TouchButton* b = ref.get())
            if (auto* image = b->object().getComponent<engine::Image>())
                image->color = b->held ? b->heldColor : b->idleColor;
}

}  // namespace touch
