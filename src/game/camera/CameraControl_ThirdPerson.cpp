// The third-person orbit: angles from the look component, a distance the player zooms and a
// zoomed weapon pulls in, a sphere cast that keeps the camera out of walls, and two ways of
// placing it: follow mode moves the look pivot onto the orbit (the player acts), free orbit
// moves only the camera object (the player stands idle or holds the camera button).
#include <algorithm>
#include <cmath>

#include "game/camera/CameraControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kDistanceEase = 0.15f;  // the line-of-sight correction eases out over this
constexpr float kCorrectionSlack = 0.5f;  // ... but never stays further out than this
constexpr float kReleaseFollow = 0.1f;  // follow mode this long after fire is let go

bool ignoredByCamera(const physics::Collider* collider) {
    if (!collider) return false;
    const engine::SceneObject& o = collider->object();
    return o.hasTag("Usable") || o.hasTag("NoHitMark");
}

}  // namespace

float CameraControl::ClampAngle(float angle, float min, float max) {
    return std::clamp(std::fmod(angle, 360.f), min, max);
}

Quat CameraControl::orbitRotation() const {
    return engine::fromEuler(Vec3(-vertical, horizontal, 0));
}

float CameraControl::AdjustLineOfSight(const Vec3& target, const Vec3& castDirection) {
    freeDistance_ = engine::kInfinity;
    if (clipMask == physics::kNoLayers) return 0;
    const physics::PhysicsSystem* physicsSystem = engine().system<physics::PhysicsSystem>();
    if (!physicsSystem) return 0;
    // The cast reaches the wanted distance and, while the camera still lags further out (the
    // distance easing in, a shoulder offset that lengthens `castDirection`), as far as the camera
    // will actually go, so that nothing the camera would stand in goes unseen.
    const float stretch = glm::length(castDirection);
    const float reach = std::max(zoomDistance, smoothedDistance * stretch);
    physics::RayHit hit;
    const physics::QueryFilter filter{.layers = clipMask};
    if (!physicsSystem->world().sphereCast(target, sphereSizeTpCol, castDirection, reach, filter, &hit)) return 0;
    if (ignoredByCamera(hit.collider)) return 0;
    if (stretch > 0) freeDistance_ = hit.distance / stretch;
    if (hit.distance > zoomDistance) return 0;
    return hit.distance - zoomDistance + rayTestPadding;
}

void CameraControl::thirdPersonView(float smoothFrameTime, float timeScale) {
    engine::SceneObject* pivot = object().parent();
    engine::SceneObject* player = playerObj.get();
    fps::PlayerLook* look = LookComponent.get();
    if (!pivot || !player || !look) return;

    if (engine::SceneObject* weapon = weaponObj.get()) weapon->transform().setRotation(myTransform->rotation());
    look->thirdPerson = true;

    // The look's pitch is positive looking down; the orbit's vertical is positive looking up.
    const float lookYaw = look->yaw;
    const float lookElevation = -(look->pitch + look->recoilPitch);
    if (std::isfinite(lookYaw) && std::isfinite(lookElevation)) {
        horizontal = lookYaw;
        vertical = ClampAngle(lookElevation, verticalMin, verticalMax);
        horizontal = ClampAngle(horizontal, -360, 360);
    }
    smoothedDistance = engine::lerp(smoothedDistance, zoomDistance, smoothFrameTime * 9);
    const Vec3 up = player->transform().up();
    targetPos2 = camPos + up * offsetAmt.y * 1.25f;
    // Scaled by the inverse time scale, so the orbit catches up at the same real-time rate in
    // slow motion.
    camRotation = engine::slerp(camRotation, orbitRotation(), smoothFrameTime * 0.35f * 60 / timeScale);
    if (smoothedDistance != 0) direction = camRotation * Vec3(-offsetAmt.x / smoothedDistance, 0, -1);

    if (tpSwitching) {
        glideToFirstPerson(smoothFrameTime);
        // The glide does not correct the distance, but it may still not pass a wall.
        AdjustLineOfSight(targetPos2, direction);
    } else {
        lineOfSight(smoothFrameTime);
        zoom();
    }

    engine::Transform* placed = nullptr;
    if (followMode()) {
        if (!angleState) {
            if (rotated) {
                look->yaw = pivot->transform().eulerAngles().y;
                rotated = false;
            }
            myTransform->setPositionAndRotation(pivot->transform().position(), pivot->transform().rotation());
            angleState = true;
        }
        idleRotating = false;
        look->idleRotate = false;
        pivot->transform().setRotation(camRotation);
        placed = &pivot->transform();
    } else {
        if (angleState) {
            pivot->transform().setRotation(myTransform->rotation());
            angleState = false;
        }
        const fps::PlayerInput* input = InputComponent.get();
        if (rotating && input && (input->moveX != 0 || input->moveY != 0)) {
            idleRotating = false;
            rotated = true;
        } else {
            idleRotating = true;
        }
        look->idleRotate = true;
        myTransform->setRotation(camRotation);
        placed = myTransform;
    }

    // Never further out than the sphere cast found free.
    const float distance = std::clamp(currentDistance + smoothedDistance, 0.f, freeDistance_);
    const Vec3 position = camPos + direction * distance + up * offsetAmt.y;
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        placed->setPosition(position);  // otherwise keep the last good placement

    if (const fps::PlayerBody* body = BodyComponent.get(); body && !body->moving) {
        if (fps::PlayerAim* aim = AimComponent.get()) aim->sideOffset = aim->raiseOffset = 0;
    }
}

void CameraControl::lineOfSight(float smoothFrameTime) {
    targetDistance = AdjustLineOfSight(targetPos2, direction);
    // Moves in at once, eases out, and never lags more than the slack beyond what is allowed.
    currentDistance = std::min(targetDistance + kCorrectionSlack,
                               engine::smoothDamp(currentDistance, targetDistance, distanceVelocity, kDistanceEase,
                                                  engine::kInfinity, engine().clock().frameTime()));
    offsetAmt.x = engine::lerp(offsetAmt.x, offset.x, smoothFrameTime * 6);
    offsetAmt.y = engine::lerp(offsetAmt.y, offset.y, smoothFrameTime * 6);
}

void CameraControl::zoom() {
    const fps::PlayerInput* input = InputComponent.get();
    if (zoomed()) {
        if (!zoomState) {
            zoomState = true;
            previousZoomDist = zoomDistance;
        }
        const fps::WeaponController* weapon = CurrentWeaponComponent.get();
        const fps::WeaponInventory* inventory = InventoryComponent.get();
        if (weapon && inventory && now() > inventory->lastSwitchTime + weapon->readyTime &&
            weapon->meleeSwingDelay == 0)
            zoomDistance = minZoom;
        return;
    }
    if (zoomState) {
        zoomState = false;
        zoomDistance = previousZoomDist;
    }
    if (rotating && input) zoomDistance = std::clamp(zoomDistance - 5 * input->scrollWheel, minZoom, maxZoom);
}

bool CameraControl::followMode() const {
    if (rotating) return false;
    const fps::PlayerInput* input = InputComponent.get();
    const fps::WeaponController* weapon = CurrentWeaponComponent.get();
    const fps::WeaponInventory* inventory = InventoryComponent.get();
    if (input && (input->moveX != 0 || input->moveY != 0 || input->fireHeld || input->grenadeHeld ||
                  input->meleePressed))
        return true;
    if (weapon && now() < weapon->releaseTime + kReleaseFollow) return true;
    if (inventory && inventory->offhandThrowActive) return true;
    return constantLooking || zoomed();
}

}  // namespace game
