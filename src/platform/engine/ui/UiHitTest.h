#pragma once
// Which UI element a pointer is over: the topmost element in draw order that
// takes pointer input (an image marked as a raycast target, a button or a
// slider) and is not hidden by a widget group at alpha 0 or under a group that
// lets presses pass through. The button or slider is the element's own or its
// nearest ancestor's, as a press on a button's label presses the button.
#include <optional>
#include <vector>

#include "platform/engine/ui/UiLayout.h"

namespace engine {

class Button;
class Slider;

struct UiTarget {
    SceneObject* object = nullptr;  // the element under the pointer; nullptr: none
    Button* button = nullptr;
    Slider* slider = nullptr;
    Rect sliderRect;  // the slider's rectangle in window pixels (origin top-left)
};

class UiHitTester {
  public:
    // `pointer` and `window` in window pixels, origin top-left.
    UiTarget at(const Engine& engine, Vec2 pointer, Vec2 window);
    // The rectangle of `object` in window pixels, if it is an active UI element.
    std::optional<Rect> windowRect(const Engine& engine, const SceneObject& object,
                                           Vec2 window);

  private:
    UiWalker walker_;
    struct SliderRect {
        const SceneObject* object;
        Rect rect;
    };
    std::vector<SliderRect> sliders_;
};

// Value a horizontal slider takes for a pointer at `pointerX` over its window rectangle.
float sliderValueAt(const Slider& slider, const Rect& windowRect, float pointerX);

}  // namespace engine
