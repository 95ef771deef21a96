/*
 * Keeps one entry for each pointer whose press landed on the UI, from pressed() to released(), and
 * turns it into a slider drag or a click. Each step hit-tests or measures afresh, because the
 * layout can change while a finger is down. Clicks leave through the event system, not straight to
 * the button.
 */
#include "platform/engine/ui/PointerInput.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

PointerInput::Press* PointerInput::find(PointerId id) {
    for (Press& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

bool PointerInput::pressed(Engine& engine, PointerId id, Vec2 pointer, Vec2 frame) {
    std::erase_if(presses_, [id](const Press& p) { return p.id == id; });  // a lost release
    const UiTarget hit = tester_.at(engine, pointer, frame);
    // No entry is made on a miss, which is how has() later tells the world's pointers from the
    // UI's.
    if (!hit.object) return false;
    Press press{id, nullptr, nullptr};
    if (hit.slider && hit.slider->interactable && hit.slider->isInPlay()) {
        press.dragged = hit.slider;
        hit.slider->setValue(sliderValueAt(*hit.slider, hit.sliderRect, pointer.x));
    } else if (hit.button && hit.button->canBePressed()) {
        press.held = hit.button;
    }
    // Stored even when nothing can be pressed: a finger on a plain panel or a disabled button
    // belongs to the UI until it lifts.
    presses_.push_back(press);
    return true;
}

void PointerInput::moved(Engine& engine, PointerId id, Vec2 pointer, Vec2 frame) {
    Press* press = find(id);
    Slider* slider = press ? press->dragged.get() : nullptr;
    if (!slider) return;
    // The slider may have moved or gone since the press.
    if (auto rect = tester_.windowRect(engine, slider->object(), frame))
        slider->setValue(sliderValueAt(*slider, *rect, pointer.x));
    else
        press->dragged = nullptr;
}

void PointerInput::released(Engine& engine, PointerId id, Vec2 pointer, Vec2 frame) {
    // Applies the final position to a dragged slider before the entry goes.
    moved(engine, id, pointer, frame);
    Press* press = find(id);
    if (!press) return;
    Button* held = press->held.get();
    // Erased before the click runs, so handlers no longer see this button as held. The held
    // pointer was copied out first because erasing invalidates press.
    std::erase_if(presses_, [id](const Press& p) { return p.id == id; });
    // Released over the button it went down on: that is a click.
    if (held && tester_.at(engine, pointer, frame).button == held) engine.eventSystem().press(*held);
}

bool PointerInput::has(PointerId id) const {
    return std::any_of(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
}

Button* PointerInput::heldButton() const {
    for (const Press& p : presses_)
        if (Button* b = p.held.get()) return b;
    return nullptr;
}

Slider* PointerInput::draggedSlider() const {
    for (const Press& p : presses_)
        if (Slider* s = p.dragged.get()) return s;
    return nullptr;
}

}  // namespace engine
