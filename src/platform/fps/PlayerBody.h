#pragma once
// The player's body: walking, sprinting, crouching and lying prone, jumping and falling,
// leaning round cover and swimming, on the physics layer's character controller (an upright
// capsule on the same object). It reads the input component each frame and moves the
// capsule along the look yaw.
//
// Each stance has its own speed, capsule height and camera height; heights change smoothly
// at `stanceChangeSpeed`. A stance that would need more headroom than there is above the
// capsule is refused (the player stays as he is). Sprinting is only upright and moving
// forward. In a water zone the body swims: no gravity, it moves along the look direction.
//
// Units: world units, seconds, degrees. Time stamps are game-clock seconds.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace physics {
class CharacterController;
class Collider;
}  // namespace physics

namespace fps {

class PlayerCharacter;
class PlayerInput;
class PlayerLook;

enum class Stance : int { Stand = 0, Crouch = 1, Prone = 2 };

class PlayerBody : public engine::Component {
  public:
    // --- settings (scene) ------------------------------------------------------------------
    float walkSpeed = 4.5f;
    float sprintSpeed = 7.5f;
    float crouchSpeed = 2.2f;
    float proneSpeed = 1.0f;
    float swimSpeed = 3.0f;
    float backwardFactor = 0.75f;  // speed factor while moving backwards
    float standHeight = 1.8f;      // capsule heights
    float crouchHeight = 1.15f;
    float proneHeight = 0.8f;     // no lower than the capsule is wide
    float standCamHeight = 1.6f;  // eye heights above the player's origin
    float crouchCamHeight = 1.0f;
    float proneCamHeight = 0.45f;
    float swimCamHeight = 1.5f;
    float stanceChangeSpeed = 4;  // units per second that capsule and eye heights move
    float camDampTime = 0.1f;     // eye height smoothing the rig uses, s
    float leanDistance = 0.45f;   // sideways eye offset at full lean
    float leanSpeed = 5;          // lean amount per second
    float fallDamageHeight = 6;   // falls longer than this hurt
    float fallDamagePerUnit = 12; // hit points per unit fallen beyond it
    engine::Ref<engine::SceneObject> leanObj;          // lean point: where the head is while leaning
    engine::Ref<physics::Collider> leanCol;            // the head's collider at the lean point
    engine::Ref<engine::SceneObject> mainObj;          // the player object's normal parent (none: root)

    // --- run-time state ------------------------------------------------------------------
    engine::Ref<physics::CharacterController> capsule;  // on this object, found at start
    Stance stance = Stance::Stand;
    bool crouched = false;
    bool prone = false;
    bool moving = false;     // walking on the ground (or swimming) with input
    bool sprinting = false;
    bool jumping = false;    // in the air from a jump, until landing
    bool grounded = false;
    bool swimming = false;
    float inputX = 0;        // horizontal move input this frame, -1..1
    float inputY = 0;
    float fallingDistance = 0;  // height fallen since leaving the ground (0 on the ground)
    float leanAmt = 0;       // signed lean, -1 (left) .. 1 (right); 0 upright
    float leanPos = 0;       // sideways eye offset of the lean, world units
    float camHeight = 1.6f;  // eye height above the origin of this moment
    float capsuleHeight = 1.8f;
    float landTime = 0;      // time of the last landing
    float dropTime = -100;   // time the player last dropped a carried object
    engine::Vec3 velocity{0};

    void describe(engine::FieldVisitor& v) override;

    // Changes the stance; false (and nothing changes) when there is no headroom for it.
    bool setStance(Stance wanted);
    // Puts the body somewhere at once (feet at `position`).
    void teleport(const engine::Vec3& position);
    // Set by a water zone while the body is in it.
    void setInWater(bool inWater, float surfaceHeight);

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    float stanceHeight(Stance s) const;
    float stanceCamHeight(Stance s) const;
    float stanceSpeed(Stance s) const;
    bool hasHeadroom(float height) const;
    void readInput();
    void updateStance();
    void walk(physics::CharacterController& c, double now);
    void swim(physics::CharacterController& c, float dt);
    void land(float fallen, double now);
    void updateHeights(physics::CharacterController& c, float dt);
    void updateLean(float dt);

    engine::Ref<PlayerInput> input_;
    engine::Ref<PlayerCharacter> character_;
    engine::Ref<PlayerLook> look_;
    bool inWater_ = false;
    float waterSurface_ = 0;
    float airPeak_ = 0;      // highest point since leaving the ground
    bool wasGrounded_ = true;
    bool wantJump_ = false;
    bool wantSprint_ = false;
    bool crouchPressed_ = false;
    bool pronePressed_ = false;
    float leanTarget_ = 0;
};

}  // namespace fps
