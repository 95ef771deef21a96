#pragma once
// How the view and the weapon move with the body: the camera bob and roll amounts that the
// camera rig applies (by stance, speed and zoom), the weapon's sideways and raise offsets
// that follow the look, and the weapon's hip or aimed placement. On the player's object.
//
// The `...Amt` fields are this frame's values, recomputed every frame from the settings;
// the rig reads them. `jumpAmt` is written by the rig: the weapon's landing dip.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerBody;
class PlayerCharacter;
class PlayerLook;

class PlayerAim : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Vec2 walkPosBob{0.04f, 0.06f};            // eye bob, sideways and up, walking
    engine::Vec3 walkAngleBob{0.15f, 0.1f, 0.2f};     // view bob angles, yaw, pitch, roll
    float sprintBobFactor = 1.7f;
    float crouchBobFactor = 0.6f;
    float proneBobFactor = 0.35f;
    float swimBobFactor = 0.5f;
    float zoomBobFactor = 0.25f;   // while aiming
    float sprintRoll = 0.6f;       // strafe roll while sprinting
    float walkRoll = 0.35f;        // strafe roll while walking
    float lookRollSetting = 0.08f; // roll from turning the view
    float slowMoLookRollSetting = 0.02f;
    float swimLookRollSetting = 0.15f;
    float rollReturn = 4;          // rate the roll returns to neutral
    float swimRollReturn = 2;
    float sideOffsetPerDegree = 0.004f;   // weapon shift per degree of turn
    float raiseOffsetPerDegree = 0.003f;
    float maxOffset = 0.06f;
    float offsetReturnSpeed = 8;
    engine::Vec3 hipPosition{0.22f, -0.22f, 0.55f};  // weapon object's local position
    engine::Vec3 aimPosition{0.0f, -0.15f, 0.55f};
    float aimMoveSpeed = 10;  // fraction of the way per second between hip and aim

    // --- this frame (run-time; the rig reads them) ----------------------------------------
    float camPosBobAmtX = 0, camPosBobAmtY = 0;
    float camAngleBobAmtX = 0, camAngleBobAmtY = 0, camAngleBobAmtZ = 0;
    float sprintStrafeRoll = 0, walkStrafeRoll = 0;
    float lookRoll = 0, slowMoLookRoll = 0, swimLookRoll = 0;
    float rollReturnSpeed = 4, swimRollReturnSpeed = 2;
    float sideOffset = 0;   // zeroed by the rig in third person when standing
    float raiseOffset = 0;
    float jumpAmt = 0;      // written by the rig
    float aimBlend = 0;     // 0 at the hip, 1 aimed

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void placeWeapon();

    engine::Ref<PlayerBody> body_;
    engine::Ref<PlayerCharacter> character_;
    engine::Ref<PlayerLook> look_;
};

}  // namespace fps
