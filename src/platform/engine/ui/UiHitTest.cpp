/*
 * Finds the element under a pointer by walking the UI in draw order and keeping the last match,
 * then looks upwards from it for the button and slider that own it. Slider rectangles are gathered
 * during the same walk, so the owner's rectangle needs no second one.
 */
#include "platform/engine/ui/UiHitTest.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"

namespace engine {

namespace {

bool takesPointer(const SceneObject& o) {
    if (const auto* image = o.getComponent<Image>(); image && image->enabled() && image->catchesPresses)
        return true;
    // Neither is checked for being enabled, so a disabled button still stops the pointer from
    // reaching what lies below.
    return o.getComponent<Button>() || o.getComponent<Slider>();
}

// Nearest T on `o` or above it, stopping at the canvas.
template <class T>
T* nearest(SceneObject* o) {
    for (; o; o = o->parent()) {
        if (T* t = o->getComponent<T>()) return t;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

UiTarget UiHitTester::at(const Engine& engine, Vec2 pointer, Vec2 window) {
    UiTarget hit;
    sliders_.clear();
    walker_.walk(engine, window, [&](const UiElement& e) {
        // Recorded before the pointer test, because the slider found later may be an ancestor
        // whose own rectangle misses the pointer.
        if (e.object->getComponent<Slider>()) sliders_.push_back({e.object, e.frame->toWindow(e.rect)});
        if (e.alpha <= 0.f || !e.catchesPresses) return;
        if (!e.windowRect().contains(pointer)) return;
        if (takesPointer(*e.object)) hit.object = e.object;  // later ones draw on top
    });
    if (!hit.object) return hit;
    hit.button = nearest<Button>(hit.object);
    hit.slider = nearest<Slider>(hit.object);
    if (hit.slider)
        for (const SliderRect& s : sliders_)
            if (s.object == &hit.slider->object()) hit.sliderRect = s.rect;
    return hit;
}

// Empty when the walk does not reach the object, which is how a drag learns that its slider has
// gone.
std::optional<Rect> UiHitTester::windowRect(const Engine& engine, const SceneObject& object, Vec2 window) {
    std::optional<Rect> found;
    walker_.walk(engine, window, [&](const UiElement& e) {
        if (e.object == &object) found = e.windowRect();
    });
    return found;
}

float sliderValueAt(const Slider& slider, const Rect& windowRect, float pointerX) {
    // For x 100, width 200 and a pointer at 150, t is 0.25, so a 0..10 slider gets 2.5. A zero
    // width gives the minimum.
    const float t = windowRect.width > 0 ? (pointerX - windowRect.x) / windowRect.width : 0.f;
    const float clamped = std::clamp(t, 0.f, 1.f);
    return slider.minValue + (slider.maxValue - slider.minValue) * clamped;
}

}  // namespace engine
