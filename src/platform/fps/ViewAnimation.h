#pragma once
// The view's walking animation, on the look pivot: a bob cycle whose phase runs with the
// body's speed, giving camera position offsets (x sideways, y up) and angle offsets
// (x yaw, y pitch, z roll), each -1..1, that the camera rig scales by the aim component's
// bob amounts. At rest the values ease back to 0.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerBody;

class ViewAnimation : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    float stepsPerUnit = 0.55f;  // bob cycles per world unit walked
    float settleSpeed = 6;       // how fast the values return to 0 at rest

    // --- this frame (run-time) -----------------------------------------------------------
    float camPosAnimX = 0, camPosAnimY = 0;
    float camAngleAnimX = 0, camAngleAnimY = 0, camAngleAnimZ = 0;
    float phase = 0;  // radians

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onUpdate() override;

  private:
    engine::Ref<PlayerBody> body_;
};

}  // namespace fps
