#pragma once
// A body of water: a box volume on its object (its collider, a trigger). While the player's
// capsule is inside it the body swims, and while the eye is below `surfaceHeight` (world y;
// the top of the volume when not set) the rig's viewUnderwater is set and the view is tinted.
#include "platform/engine/Component.h"

namespace fps {

class WaterZone : public engine::Component {
  public:
    float surfaceOffset = 0;  // surface below the volume's top, world units

    bool playerInside = false;  // run-time
    bool eyeUnderwater = false;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onUpdate() override;
    void onDisable() override;
};

}  // namespace fps
