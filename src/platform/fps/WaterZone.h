#pragma once
// A body of water: a volume on its object (its collider, a trigger). While the middle of the
// player's body is in it, below the surface (the volume's top less `surfaceOffset`), the body
// swims; while the eye is below the surface the rig's viewUnderwater is set.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerBody;

class WaterZone : public engine::Component {
  public:
    float surfaceOffset = 0;  // surface below the volume's top, world units

    bool playerInside = false;  // run-time
    bool eyeUnderwater = false;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onUpdate() override;
    void onDisable() override;

  private:
    engine::Ref<PlayerBody> body_;
};

}  // namespace fps
