#pragma once
// The player's visible body for third person: on its own object (a child of the player, so it
// faces the way he does), its drawn part `model` shown while the rig is in third person and
// hidden in first person, and lowered with the stance (a unit shape whose half height is its
// scale, standing on the player's feet). It registers itself with the rig when it starts (the
// rig's ModelComponent and ModelObj) and asks the rig to keep following the view while the
// player aims (`constantLooking`). In third person the body also hides while it stands in the
// camera's way: within `clearance` of the camera (the orbit, pulled in by a wall at his back,
// brings the camera into his head) or of the line the crosshair aims along.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerBody;
class PlayerCharacter;

class PlayerModel : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> model;  // the drawn body
    // World units from his upright axis: half his width with the gun arm, and half an aimed
    // soldier's beside it, so neither the crosshair nor the one it rests on hides behind him.
    float clearance = 0.6f;

    // --- run-time ------------------------------------------------------------------------
    float fpSwitchTime = 0;  // game time of the last switch from third to first person (rig)
    bool shown = false;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    void show(bool visible);
    bool inTheCamerasWay(const engine::Transform& camera) const;

    engine::Ref<PlayerBody> body_;
    engine::Ref<PlayerCharacter> character_;
    float baseHeight_ = 0;  // the drawn body's scale when standing
};

}  // namespace fps
