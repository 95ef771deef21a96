#include "platform/render/PointerInput.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"

namespace render {

void PointerInput::pressed(engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window) {
    held_ = nullptr;
    dragged_ = nullptr;
    if (!engine.eventSystem().takesInput()) return;  // a cover (a full-screen ad) has the screen
    const UiTarget hit = tester_.at(engine, pointer, window);
    if (hit.slider && hit.slider->interactable && hit.slider->isActiveAndEnabled()) {
        dragged_ = hit.slider;
        hit.slider->setValue(sliderValueAt(*hit.slider, hit.sliderRect, pointer.x));
        return;
    }
    if (hit.button && hit.button->canBePressed()) held_ = hit.button;
}

void PointerInput::moved(engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window) {
    engine::Slider* slider = dragged_.get();
    if (!slider) return;
    if (!engine.eventSystem().takesInput()) {  // a cover came up during the drag
        dragged_ = nullptr;
        return;
    }
    // The slider may have moved or gone since the press.
    if (auto rect = tester_.windowRect(engine, slider->object(), window))
        slider->setValue(sliderValueAt(*slider, *rect, pointer.x));
    else
        dragged_ = nullptr;
}

void PointerInput::released(engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window) {
    moved(engine, pointer, window);
    dragged_ = nullptr;
    engine::Button* held = held_.get();
    held_ = nullptr;
    if (!held) return;
    // Released over the button it went down on: that is a click.
    if (tester_.at(engine, pointer, window).button == held) engine.eventSystem().press(*held);
}

}  // namespace render
