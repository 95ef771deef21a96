#pragma once
// Pointers on the UI: the mouse and each touch, every one on its own. A press
// goes down on a button and runs it when that pointer comes up over the same
// button, through the event system (the same path as a scenario's click, so the
// selected object is set). A press on a slider moves its value to the pointer
// and drags it until release. Positions in frame pixels, origin top-left.
#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/UiHitTest.h"

namespace engine {

class PointerInput {
  public:
    // Which pointer: kMouse, or a touch's finger.
    using PointerId = std::int64_t;
    static constexpr PointerId kMouse = -1;

    PointerInput() { presses_.reserve(8); }

    // True when a UI element that takes presses is under the pointer: the UI has
    // the press, and what the pointer does until it comes up.
    bool pressed(Engine& engine, PointerId id, Vec2 pointer, Vec2 frame);
    void moved(Engine& engine, PointerId id, Vec2 pointer, Vec2 frame);
    void released(Engine& engine, PointerId id, Vec2 pointer, Vec2 frame);

    // Forgets every press without a click (a cover came up over the UI).
    void cancelAll() { presses_.clear(); }

    // Whether the UI has this pointer's press (from pressed() to released()).
    bool has(PointerId id) const;

    // A button held down right now (drawn pressed), or nullptr.
    Button* heldButton() const;
    Slider* draggedSlider() const;

  private:
    struct Press {
        PointerId id;
        Ref<Button> held;
        Ref<Slider> dragged;
    };
    Press* find(PointerId id);

    UiHitTester tester_;
    std::vector<Press> presses_;
};

}  // namespace engine
