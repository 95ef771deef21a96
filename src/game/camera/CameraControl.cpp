#include "game/camera/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/fps/WorldRecenter.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kForcedMoveHold = 0.75f;    // no smoothing and no weapon dip after a forced move
constexpr float kLevelStartReturn = 32;     // bob and roll return rate in a level's first second
constexpr float kDetachedSmoothTime = 0.01f;  // player placed under another parent: near rigid
constexpr float kLandingFall = 1.25f;        // falls shorter than this count as on the ground

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

CameraControl* CameraControl::onMainCamera(const engine::Engine& engine) {
    return dynamic_cast<CameraControl*>(fps::CameraRig::find(engine));
}

void CameraControl::describe(engine::FieldVisitor& v) {
    fps::CameraRig::describe(v);
    v.field("allowThirdPerson", allowThirdPerson);
    v.field("allowFirstPerson", allowFirstPerson);
    v.field("offset", offset);
    v.field("minZoom", minZoom);
    v.field("maxZoom", maxZoom);
    v.field("verticalMin", verticalMin);
    v.field("verticalMax", verticalMax);
    v.field("sphereSizeTpCol", sphereSizeTpCol);
    v.field("rayTestPadding", rayTestPadding);
    v.field("fpZoomHeadHeight", fpZoomHeadHeight);
    v.field("tpModeSwitchZoomDist", tpModeSwitchZoomDist);
    v.field("clipMask", clipMask);
}

double CameraControl::now() const {
    return engine().clock().now();
}

bool CameraControl::zoomed() const {
    const fps::PlayerCharacter* character = CharacterComponent.get();
    return character && character->zoomed;
}

// --- Start-up --------------------------------------------------------------------------------

void CameraControl::onStart() {
    myTransform = &transform();
    offsetAmt = offset;
    currentDistance = 0;
    zoomDistance = 0;
    referencesFound_ = findReferences();
}

// The rig needs the whole player; a scene that lacks a piece gets one line saying which, and
// a camera that stays where the scene put it.
bool CameraControl::findReferences() {
    std::string missing;
    auto need = [&missing](bool found, const char* what) {
        if (!found) missing += missing.empty() ? what : std::string(", ") + what;
    };
    engine::SceneObject* player = playerObj.get();
    engine::SceneObject* pivot = object().parent();
    need(player, "playerObj");
    if (player) {
        CharacterComponent = player->getComponent<fps::PlayerCharacter>();
        if (fps::PlayerCharacter* c = CharacterComponent.get()) weaponObj = c->weaponObj;
        BodyComponent = player->getComponent<fps::PlayerBody>();
        AimComponent = player->getComponent<fps::PlayerAim>();
        InputComponent = player->getComponent<fps::PlayerInput>();
        RecenterComponent = player->getComponent<fps::WorldRecenter>();
        need(CharacterComponent.get(), "the player character on playerObj");
        need(BodyComponent.get(), "the player body on playerObj");
        need(AimComponent.get(), "the aim component on playerObj");
        need(InputComponent.get(), "the input component on playerObj");
    }
    need(pivot, "a look pivot (the camera object's parent)");
    if (pivot) {
        LookComponent = pivot->getComponent<fps::PlayerLook>();
        ViewAnimComponent = pivot->getComponent<fps::ViewAnimation>();
        need(LookComponent.get(), "the look component on the look pivot");
        need(ViewAnimComponent.get(), "the view animation on the look pivot");
    }
    engine::SceneObject* weapon = weaponObj.get();
    if (player) need(weapon, "the player character's weaponObj");
    if (weapon) {
        SwayComponent = weapon->getComponent<fps::WeaponSway>();
        InventoryComponent = weapon->getComponent<fps::WeaponInventory>();
        need(SwayComponent.get(), "the weapon sway on weaponObj");
        need(InventoryComponent.get(), "the weapon inventory on weaponObj");
    }
    AnimatorComponent = object().getComponent<engine::Animator>();
    if (missing.empty()) return true;
    engine().log().write("CameraControl on \"" + object().path() + "\": missing " + missing +
                         "; the camera stays where the scene put it");
    return false;
}

// --- Frame step ------------------------------------------------------------------------------

// Late in the frame, so that the view follows where the body moved the player this frame.
void CameraControl::onLateUpdate() {
    if (!referencesFound_) return;
    const engine::Clock& clock = engine().clock();
    const float frameTime = clock.frameTime();
    const float smoothFrameTime = clock.smoothFrameTime();
    const float timeScale = clock.timeScale();
    // A frame without time (pause, a zero frame) leaves the camera where it is.
    if (timeScale > 0 && frameTime > 0 && smoothFrameTime > 0 && clock.now() > 0) {
        fps::WeaponInventory* inventory = InventoryComponent.get();
        CurrentWeaponComponent = inventory ? inventory->current() : nullptr;
        if (allowThirdPerson) cameraButton();
        scopedWeapon();
        if (const engine::Animator* animator = AnimatorComponent.get();
            animator && animator->normalizedTime(0) > 0.99f)
            CameraAnglesAnim = Vec3(0);
        followTarget(frameTime, smoothFrameTime);
        if (thirdPersonActive) {
            if (!tpState) enterThirdPerson();
            thirdPersonView(smoothFrameTime, timeScale);
        } else {
            if (tpState) leaveThirdPerson();
            firstPersonView(frameTime);
        }
    }
    landingDip(frameTime);
}

void CameraControl::followTarget(float frameTime, float smoothFrameTime) {
    engine::SceneObject* player = playerObj.get();
    fps::PlayerBody* body = BodyComponent.get();
    fps::PlayerCharacter* character = CharacterComponent.get();
    if (!player || !body || !character) return;
    const engine::Transform& playerTransform = player->transform();
    const Vec3 playerPosition = playerTransform.position();
    const Vec3 up = playerTransform.up();
    const double time = now();

    targetPos = playerPosition;
    if (!thirdPersonActive) targetPos += playerTransform.right() * body->leanPos;

    float smoothTime = lerpSpeedAmt;
    const fps::WorldRecenter* recenter = RecenterComponent.get();
    if (recenter && time < recenter->lastRecenterTime + 0.1 * engine().clock().timeScale()) {
        tempLerpPos = playerPosition;
    } else if (time < movingTime + kForcedMoveHold) {
        lerpSpeedAmt = 0;
        smoothTime = 0;
    } else {
        const engine::SceneObject* parent = player->parent();
        const bool normalPlace = character->rootRemoved ? parent == nullptr : parent == body->mainObj.get();
        lerpSpeedAmt = engine::moveTowards(lerpSpeedAmt, normalPlace ? camSmoothSpeed : kDetachedSmoothTime,
                                           frameTime);
        smoothTime = lerpSpeedAmt;
    }
    tempLerpPos = engine::smoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, engine::kInfinity,
                                     smoothFrameTime);

    dampOrg = engine::smoothDamp(dampOrg, body->camHeight, dampVelocity, body->camDampTime, engine::kInfinity,
                                 smoothFrameTime);

    float stanceFactor = 0;
    if (body->crouched && body->moving)
        stanceFactor = 0.5f;
    else if (body->prone)
        stanceFactor = -0.7f;
    else if (body->swimming && zoomed())
        stanceFactor = -0.3f;
    stancePos = offsetAmt.y * stanceFactor;
    stancePosAmt = engine::lerp(stancePosAmt, stancePos, frameTime * 4);

    if (thirdPersonActive) {
        camPos = tempLerpPos + up * stancePosAmt;
        return;
    }
    const fps::PlayerAim* aim = AimComponent.get();
    const fps::ViewAnimation* anim = ViewAnimComponent.get();
    const float bobX = anim && aim ? anim->camPosAnimX * aim->camPosBobAmtX : 0.f;
    const float bobY = anim && aim ? anim->camPosAnimY * aim->camPosBobAmtY : 0.f;
    // The eye height goes along the world's vertical, not the player's up.
    camPos = tempLerpPos + playerTransform.right() * bobX + engine::kUp * (dampOrg + bobY);
}

void CameraControl::firstPersonView(float frameTime) {
    engine::SceneObject* pivot = object().parent();
    fps::PlayerLook* look = LookComponent.get();
    const fps::PlayerAim* aim = AimComponent.get();
    const fps::PlayerBody* body = BodyComponent.get();
    const fps::ViewAnimation* anim = ViewAnimComponent.get();
    if (!pivot || !look || !aim || !body || !anim) return;

    if (!finite(camPos)) return;  // keep the last good placement
    pivot->transform().setPosition(camPos);
    myTransform->setPosition(camPos);
    look->thirdPerson = false;
    // A free orbit may have been the last third-person frame; in first person the look turns
    // the pivot again.
    look->idleRotate = false;

    if (engine().clock().timeSinceSceneLoad() < 1)
        returnSpeedAmt = kLevelStartReturn;
    else
        returnSpeedAmt = viewUnderwater ? aim->swimRollReturnSpeed : aim->rollReturnSpeed;
    const float timeScale = engine().clock().timeScale();
    if (body->sprinting) {
        rollAmt = aim->sprintStrafeRoll;
        lookRollAmt = (1 - timeScale) * -1000 * aim->slowMoLookRoll;
    } else {
        rollAmt = aim->walkStrafeRoll;
        if (viewUnderwater)
            lookRollAmt = aim->swimLookRoll * -100;
        else if (timeScale < 1)
            lookRollAmt = (1 - timeScale) * -500 * aim->slowMoLookRoll;
        else
            lookRollAmt = aim->lookRoll * -100;
    }

    // A spring: each frame the rotation decays toward neutral by frameTime × returnSpeedAmt
    // and is pushed by terms of the same weight. In a frame long enough for the decay to reset
    // the rotation outright (a hitch), the pushes are weighed as if the frame were just that
    // long, so the view lands on its steady roll instead of far past it.
    const float rs = returnSpeedAmt;
    const float springTime = rs > 0 ? std::min(frameTime, 1 / rs) : frameTime;
    Quat local = engine::slerp(myTransform->localRotation(), Quat(1, 0, 0, 0), frameTime * rs);
    myTransform->setLocalRotation(local);
    deltaAmt = std::clamp(springTime, 0.f, 1.f) * 75;

    const Vec3 angles = myTransform->localEulerAngles();
    const float springPush = springTime * rs;
    const float pitch = angles.x - anim->camAngleAnimY * aim->camAngleBobAmtY * deltaAmt +
                        deltaAmt * CameraAnglesAnim.x;
    const float yaw = angles.y - anim->camAngleAnimX * aim->camAngleBobAmtX * deltaAmt +
                      deltaAmt * CameraAnglesAnim.y;
    const float roll = angles.z - anim->camAngleAnimZ * aim->camAngleBobAmtZ * deltaAmt +
                       deltaAmt * CameraAnglesAnim.z - 3 * body->leanAmt * springPush -
                       body->inputX * rollAmt * springPush - aim->sideOffset * lookRollAmt * springPush;
    const Quat rotation = engine::fromEuler(Vec3(pitch, yaw, roll));
    if (!finite(rotation)) return;
    tempCamAngles = rotation;
    myTransform->setLocalRotation(tempCamAngles);
}

// The weapon dips once when the player lands: down for half of landTime, back up for the other
// half. It moves only the weapon, through the aim component.
void CameraControl::landingDip(float frameTime) {
    const fps::PlayerBody* body = BodyComponent.get();
    fps::PlayerAim* aim = AimComponent.get();
    if (!body || !aim) return;
    const double time = now();
    if (body->fallingDistance < kLandingFall && !body->jumping) {
        if (!landState) {
            landStartTime = time;
            landState = true;
        }
    } else if (landState && time > landStartTime + landTime) {
        landState = false;
    }
    if (time < landStartTime + landTime) {
        const float step = landAmt * std::min(0.1f, frameTime);
        landValue += time <= landStartTime + landTime * 0.5 ? -step : step;
    } else {
        landValue = 0;
    }
    gunDown = landValue * (zoomed() ? 0.1f : 0.3f);
    aim->jumpAmt = time > movingTime + kForcedMoveHold ? gunDown : 0.f;
}

}  // namespace game
