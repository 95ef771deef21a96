#pragma once
// A pressable button. Pressing runs its bindings in order; the event system's
// selected object becomes the button's object first (some handlers read its tag).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {

class Button : public Component {
  public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void describe(FieldVisitor& v) override;

    // Whether a press would do anything now: active, enabled, interactable, and no
    // widget group above it that is hidden (alpha 0) or not interactable.
    bool canBePressed() const;
    // Runs the bindings. Returns false (doing nothing) when it cannot be pressed.
    // Bindings whose target or operation is missing log a line and are skipped; a
    // binding without target looks its component up now (see ButtonBinding).
    bool press();

    // A pressed button keeps its pressed look this long (unscaled seconds), so a click
    // from a script or a tap flashes it once.
    static constexpr double kPressedLookSeconds = 0.1;
    // Whether it should look pressed at unscaled time `now`.
    bool looksPressed(double now) const { return pressedAt_ >= 0 && now - pressedAt_ < kPressedLookSeconds; }

  private:
    double pressedAt_ = -1;  // unscaled clock time of the last press
};

}  // namespace engine
