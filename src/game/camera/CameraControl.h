#pragma once
// The player's camera rig. It sits on the main camera's object, a child of the look pivot, and
// once per frame (late, after the player has moved) places the view: in first person at the
// player's eye, with position smoothing, bob and roll; in third person on an orbit behind the
// player's shoulder that a sphere cast keeps out of walls. It switches between the two on the
// camera button and while a scoped weapon zooms, and it hands the weapon's landing dip to the
// aim component.
//
// Hierarchy: look pivot (look component, view animation component) > camera object (this rig,
// an animator, the camera). In first person both sit at the eye; the pivot carries the look
// rotation and the camera object adds bob and roll. In third person the pivot (follow mode) or
// the camera object (free orbit) is moved onto the orbit.
//
// The rig is the scene's way to find the player: `CameraControl::onMainCamera(engine)->playerObj`.
// The fields shared with the package are declared on fps::CameraRig.
//
// Units: seconds of game time, world units, degrees. A frame with no time (pause, time scale 0,
// a zero frame) leaves the camera where it is; only the landing dip runs.
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/fps/CameraRig.h"
#include "platform/physics/Layers.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class CameraControl : public fps::CameraRig {
  public:
    // The rig on the engine's main camera, or nullptr.
    static CameraControl* onMainCamera(const engine::Engine& engine);

    // --- Settings (the scene may set them) ----------------------------------------------------
    bool allowThirdPerson = true;   // the camera button may switch to third person
    bool allowFirstPerson = true;   // a tap in third person may return to first person
    engine::Vec2 offset{0};         // third-person shoulder offset: x sideways (+ left), y height
    float minZoom = 1.45f;          // shortest third-person distance
    float maxZoom = 10;             // longest third-person distance
    float verticalMin = -25;        // lowest third-person pitch value
    float verticalMax = 85;         // highest third-person pitch value
    float sphereSizeTpCol = 0.3f;   // radius of the sphere that keeps the camera out of walls
    float rayTestPadding = -0.5f;   // added to a line-of-sight hit's distance; < 0 stops in front
    float fpZoomHeadHeight = 1.27f;  // shoulder height the glide back to first person ends at
    float tpModeSwitchZoomDist = 0.65f;  // base of the entry distance; where the glide heads
    engine::LayerMask clipMask = physics::kNoLayers;  // what the third-person camera collides with

    // --- References found when the rig starts (the package's are on CameraRig) -----------
    // Transforms of other objects are read through their Refs each frame, never kept.
    engine::Transform* myTransform = nullptr;  // this object's own, the main camera's
    engine::Ref<engine::Animator> AnimatorComponent;  // on this object; optional

    // Remainder of `angle` / 360 with the sign of `angle`, clamped to [min, max]; no wrapping
    // into the range (350 with [-25, 85] gives 85).
    static float ClampAngle(float angle, float min, float max);
    // The third-person distance correction for a camera wanted `zoomDistance` along
    // `castDirection` (its orientation only) from `target`: hit distance - zoomDistance + rayTestPadding when a sphere of
    // `sphereSizeTpCol` cast on `clipMask` hits something not tagged "Usable" or "NoHitMark",
    // else 0. A zero direction hits nothing.
    float AdjustLineOfSight(const engine::Vec3& target, const engine::Vec3& castDirection);

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    // One frame, in its phases.
    bool findReferences();
    void followTarget(float frameTime, float smoothFrameTime);
    void firstPersonView(float frameTime);
    void landingDip(float frameTime);
    // View switching.
    void cameraButton();
    void scopedWeapon();
    void enterThirdPerson();
    void leaveThirdPerson();
    void glideToFirstPerson(float smoothFrameTime);
    // Third person.
    void thirdPersonView(float smoothFrameTime, float timeScale);
    void lineOfSight(float smoothFrameTime);
    void zoom();
    bool followMode() const;
    engine::Quat orbitRotation() const;  // of the orbit angles, without smoothing

    double now() const;
    bool zoomed() const;

    // First person.
    engine::Vec3 dampVel{0};
    float dampOrg = 0;
    float dampVelocity = 0;
    float stancePos = 0;
    float stancePosAmt = 0;
    float returnSpeedAmt = 4;
    float rollAmt = 0;
    float lookRollAmt = 0;
    float deltaAmt = 0;
    engine::Quat tempCamAngles{1, 0, 0, 0};
    // Landing dip.
    bool landState = false;
    double landStartTime = 0;
    static constexpr float landTime = 0.35f;
    static constexpr float landAmt = 1;
    float landValue = 0;
    float gunDown = 0;
    // Third person.
    float horizontal = 0;
    float vertical = 0;
    engine::Quat camRotation{1, 0, 0, 0};  // identity, so an orbit never starts from a zero rotation
    engine::Vec3 direction{0};
    engine::Vec3 targetPos2{0};
    float smoothedDistance = 0;
    float targetDistance = 0;
    float distanceVelocity = 0;
    float previousZoomDist = 0;
    bool zoomState = false;
    engine::Vec2 offsetAmt{0};
    bool angleState = false;
    bool idleRotating = false;
    bool rotated = false;
    // How far along `direction` the last sphere cast found free (infinity when nothing counts);
    // the placement never goes past it.
    float freeDistance_ = engine::kInfinity;
    // View switching.
    bool tpState = false;
    bool tpPressState = true;
    bool tpSwitching = false;
    bool tpScopeState = false;

    bool referencesFound_ = false;
};

}  // namespace game
