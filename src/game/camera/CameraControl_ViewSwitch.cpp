// Switching between first and third person: the camera button (a press in first person goes to
// third at once; a tap in third person glides back; holding frees the orbit), scoped weapons
// that show first person while they zoom, and what happens at each change of view.
#include "game/camera/CameraControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerModel.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"

namespace game {
namespace {
constexpr int kTapFrames = 30;         // a release within this many frame times is a tap
constexpr float kHoldToOrbit = 0.2f;   // held longer than this in third person: free orbit
constexpr float kEntryShare = 0.65f;   // third person pulls out to this share of maxZoom
constexpr float kWalkEntryCut = 0.2f;  // the camera starts this much inside tpModeSwitchZoomDist
constexpr float kSprintEntryCut = 0.35f;
constexpr float kGlideEnd = 0.2f;      // the glide ends inside tpModeSwitchZoomDist + this
}  // namespace

void CameraControl::cameraButton() {
    const fps::PlayerInput* input = InputComponent.get();
    if (!input) return;
    const double time = now();
    if (input->cameraPressed) {
        tpPressTime = static_cast<float>(time);
        tpPressState = false;
        // First person switches on the press itself, and that press is used up.
        if (!thirdPersonActive) {
            thirdPersonActive = true;
            tpPressState = true;
        }
    }
    if (!input->cameraHeld) {
        const double tapWindow = kTapFrames * static_cast<double>(engine().clock().frameTime());
        if (time < tpPressTime + tapWindow && !tpPressState) {
            if (!thirdPersonActive)
                thirdPersonActive = true;
            else if (allowFirstPerson && !tpSwitching)
                tpSwitching = true;
        }
        rotating = false;
        if (idleRotating) rotated = false;
        tpPressState = true;
    } else if (time > tpPressTime + kHoldToOrbit && !zoomed()) {
        rotating = true;
    }
}

// A weapon marked for it shows first person while it zooms in third person, at once and
// without a glide, and gives third person back when the zoom ends.
void CameraControl::scopedWeapon() {
    const fps::WeaponController* weapon = CurrentWeaponComponent.get();
    const fps::WeaponInventory* inventory = InventoryComponent.get();
    if (!weapon || !inventory || !weapon->fpWhenZoomed) {
        tpScopeState = false;
        return;
    }
    if (zoomed() && thirdPersonActive && now() > inventory->lastSwitchTime + weapon->readyTime) {
        tpScopeState = true;
        thirdPersonActive = false;
    }
    if (tpScopeState && !zoomed()) {
        thirdPersonActive = true;
        tpScopeState = false;
    }
}

// The orbit starts from where the player looks, close to the orbit centre, and pulls out.
void CameraControl::enterThirdPerson() {
    engine::SceneObject* pivot = object().parent();
    fps::PlayerLook* look = LookComponent.get();
    const fps::PlayerBody* body = BodyComponent.get();
    if (!pivot || !look || !body) return;
    look->lastMovedTime = static_cast<float>(now());
    look->yaw = pivot->transform().eulerAngles().y;
    camRotation = pivot->transform().rotation();
    currentDistance = 0;
    smoothedDistance = tpModeSwitchZoomDist - (body->sprinting ? kSprintEntryCut : kWalkEntryCut);
    zoomDistance = maxZoom * kEntryShare;
    if (fps::WeaponSway* sway = SwayComponent.get()) sway->setEnabled(false);
    tpState = true;
}

// Runs on third-person frames of the glide, in place of the line of sight and the zoom.
void CameraControl::glideToFirstPerson(float smoothFrameTime) {
    offsetAmt.x = engine::lerp(offsetAmt.x, 0, smoothFrameTime * 6);
    offsetAmt.y = engine::lerp(offsetAmt.y, fpZoomHeadHeight, smoothFrameTime * 6);
    zoomDistance = tpModeSwitchZoomDist;
    currentDistance = engine::smoothDamp(currentDistance, 0, distanceVelocity, 0.075f, engine::kInfinity,
                                         engine().clock().frameTime());
    if (smoothedDistance >= tpModeSwitchZoomDist + kGlideEnd) return;
    currentDistance = smoothedDistance = targetDistance = zoomDistance = 0;
    if (fps::PlayerModel* model = ModelComponent.get()) model->fpSwitchTime = static_cast<float>(now());
    thirdPersonActive = false;
    tpSwitching = false;
}

// The player keeps looking where the orbit camera looked, without recoil left over.
void CameraControl::leaveThirdPerson() {
    engine::SceneObject* pivot = object().parent();
    fps::PlayerLook* look = LookComponent.get();
    if (!pivot || !look) return;
    look->lastMovedTime = static_cast<float>(now());
    look->setEnabled(false);
    pivot->transform().setRotation(orbitRotation());
    myTransform->setRotation(pivot->transform().rotation());
    look->setEnabled(true);
    look->yaw = horizontal;
    look->pitch = -vertical;  // the look's pitch is positive looking down
    look->horizontalDelta = 0;
    look->recoilPitch = 0;
    look->recoilYaw = 0;
    look->lookRotation = look->yawRotation = look->pitchRotation = engine::Quat(1, 0, 0, 0);
    if (fps::WeaponSway* sway = SwayComponent.get()) {
        sway->setEnabled(true);
        sway->localSide = 0;
        sway->localRaise = 0;
    }
    tpState = false;
}

}  // namespace game
