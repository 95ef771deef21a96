#pragma once
// The player's view control, on the look pivot (the parent of the main camera's object). It
// turns the pivot by the input component's look axes, scaled by the sensitivity that
// "Senstivity" holds (read when it starts, where the key exists), and keeps the angles that
// the camera rig and the weapons read:
//   yaw, pitch            the view's angles, degrees; pitch within [minPitch, maxPitch],
//                         positive looks down (the engine's convention)
//   recoilYaw, recoilPitch  the weapon's kick, added on top and returning to 0 at
//                         `recoilReturnSpeed`
//   horizontalDelta       this frame's yaw change from input, degrees (weapon sway)
//   lastMovedTime         game time the view was last turned by input or reset by the rig
// In third person (`thirdPerson`, set by the rig) the angles still follow the input but the
// rig places the pivot itself; while `idleRotate` is set the rig orbits freely and the look
// leaves the pivot's rotation alone. The three rotation states are the pivot's rotation as
// the look last wrote it, its yaw part and its pitch part; the rig resets them to identity
// when the view comes back from third person. Disabled (the player's death), it turns
// nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerInput;

class PlayerLook : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    float sensitivity = 3;   // from "Senstivity" when the key exists
    float degreesPerUnit = 0.05f;  // degrees of turn per look unit at sensitivity 1
    float minPitch = -85;    // looking up
    float maxPitch = 85;     // looking down
    float recoilReturnSpeed = 6;  // fraction of the kick returned per second
    engine::Ref<PlayerInput> input;  // none: the input component on the player (the rig's)

    // --- run-time state ------------------------------------------------------------------
    float yaw = 0;
    float pitch = 0;
    float recoilYaw = 0;
    float recoilPitch = 0;
    float horizontalDelta = 0;
    float verticalDelta = 0;
    float lastMovedTime = 0;
    bool thirdPerson = false;
    bool idleRotate = false;
    engine::Quat lookRotation{1, 0, 0, 0};
    engine::Quat yawRotation{1, 0, 0, 0};
    engine::Quat pitchRotation{1, 0, 0, 0};

    void describe(engine::FieldVisitor& v) override;

    // A weapon's kick: degrees up (negative pitch) and sideways, returned over time.
    void addRecoil(float upDegrees, float sideDegrees);
    // Turns the view at once (aim-at, teleport); counts as a look movement.
    void setAngles(float newYaw, float newPitch);

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    friend class PlayerBody;  // re-places the pivot after turning the body under it
    void writeRotation();
};

}  // namespace fps
