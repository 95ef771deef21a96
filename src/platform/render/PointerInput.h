#pragma once
// Mouse and touch on the UI. A press goes down on a button and runs it when the
// pointer comes up over the same button, through the event system (the same
// path as a scenario's click, so the selected object is set). A press on a
// slider moves its value to the pointer and drags it until release. Events
// arrive between frames, in window pixels with the origin at the top-left.
#include "platform/engine/Ref.h"
#include "platform/engine/System.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"
#include "platform/render/UiHitTest.h"

namespace render {

class PointerInput {
  public:
    void pressed(engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window);
    void moved(engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window);
    void released(engine::Engine& engine, engine::Vec2 pointer, engine::Vec2 window);

    // The button held down right now (drawn pressed), or nullptr.
    engine::Button* heldButton() const { return held_.get(); }
    engine::Slider* draggedSlider() const { return dragged_.get(); }

  private:
    UiHitTester tester_;
    engine::Ref<engine::Button> held_;
    engine::Ref<engine::Slider> dragged_;
};

}  // namespace render
