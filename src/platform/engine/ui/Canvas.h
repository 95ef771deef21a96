#pragma once
// Root of a UI tree. Layout happens in reference pixels; the renderer and the
// pointer input scale them to the screen's safe area (UiLayout.h, Screen.h; the
// game is made for landscape phones).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Roster.h"

namespace engine {

class Canvas : public Component {
  public:
    Vec2 referenceSize{1280, 720};  // the layout's size in reference pixels, scaled to the window
    int drawOrder = 0;              // higher draws on top and gets pointer presses first
    // A wash over the whole screen (a glow round its edges, a fade): laid out on the whole
    // frame, past the safe area, at the same scale. Controls and text keep to the safe area.
    bool wholeScreen = false;

    void describe(FieldVisitor& v) override;

  protected:
    // Enabled canvases are on a roster that the UI's walk reads instead of searching the scene.
    void onEnable() override;
    void onDisable() override;

  private:
    std::size_t rosterPlace_ = Roster<Canvas>::kNotListed;
};

}  // namespace engine
