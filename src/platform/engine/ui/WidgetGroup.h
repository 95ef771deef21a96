#pragma once
// Alpha and input switches for everything under its object. The HUD is hidden
// and shown through a group's alpha, not by deactivating it.
#include "platform/engine/Component.h"

namespace engine {

class WidgetGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;    // false: buttons below cannot be pressed
    bool catchesPresses = true;  // false: pointer presses pass through

    void describe(FieldVisitor& v) override;

    // Product of the alphas of every group on `object` and above it.
    static float effectiveAlpha(const SceneObject& object);
};

}  // namespace engine
