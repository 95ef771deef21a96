#pragma once
// Which UI element a pointer is over: the topmost element in draw order that
// takes pointer input (an image marked as a raycast target, a button or a
// slider) and is not hidden by a canvas group at alpha 0 or under a group that
// lets presses pass through. The button or slider is the element's own or its
// nearest ancestor's, as a press on a button's label presses the button.
#include <optional>
#include <vector>

#include "platform/render/UiLayout.h"

namespace engine {
class Button;
class Slider;
}  // namespace engine

namespace render {

struct UiTarget {
    engine::SceneObject* object = nullptr;  // the element under the pointer; nullptr: none
    engine::Button* button = nullptr;
    engine::Slider* slider = nullptr;
    engine::Rect sliderRect;  // the slider's rectangle in window pixels (origin top-left)
};

class UiHitTester {
  public:
    // `pointer` and `window` in window pixels, origin top-left.
    UiTarget at(const engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window);
    // The rectangle of `object` in window pixels, if it is an active UI element.
    std::optional<engine::Rect> windowRect(const engine::Engine& engine, const engine::SceneObject& object,
                                           engine::Vec2 window);

  private:
    UiWalker walker_;
    struct SliderRect {
        const engine::SceneObject* object;
        engine::Rect rect;
    };
    std::vector<SliderRect> sliders_;
};

// Value a horizontal slider takes for a pointer at `pointerX` over its window rectangle.
float sliderValueAt(const engine::Slider& slider, const engine::Rect& windowRect, float pointerX);

}  // namespace render
