#pragma once
// The player's visible body for third person: on its own object (a child of the player), shown
// while the rig is in third person and hidden in first person, turned to the body's facing and
// lowered with the stance. It registers itself with the rig when it starts (the rig's
// ModelComponent and ModelObj) and asks the rig to keep following the view while the player
// aims (`constantLooking`).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerModel : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> model;  // the drawn body; none: this object's children
    float turnSpeed = 12;                    // fraction of the way per second to the view yaw

    // --- run-time ------------------------------------------------------------------------
    float fpSwitchTime = 0;  // game time of the last switch from third to first person (rig)
    bool shown = false;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
    void onLateUpdate() override;
};

}  // namespace fps
