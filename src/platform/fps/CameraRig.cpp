/*
 * Finds the rig through the engine's main camera and the player through the rig, so other
 * components need no reference of their own to either. Both lookups start afresh at each call and
 * end in nullptr when a link is missing: no main camera, no rig on it, or an empty player
 * reference.
 */
#include "platform/fps/CameraRig.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerModel.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/fps/WorldRecenter.h"

namespace fps {

CameraRig* CameraRig::find(const engine::Engine& engine) {
    const engine::SceneObject* camera = engine.mainCamera();
    return camera ? camera->getComponent<CameraRig>() : nullptr;
}

engine::SceneObject* CameraRig::findPlayer(const engine::Engine& engine) {
    const CameraRig* rig = find(engine);
    return rig ? rig->playerObj.get() : nullptr;
}

// The component references from CharacterComponent to CurrentWeaponComponent are left out, so a
// visitor never sees them. Each string is the name a visitor knows the field by, so renaming a
// member should leave its string alone.
void CameraRig::describe(engine::FieldVisitor& v) {
    v.field("playerObj", playerObj);
    v.field("thirdPersonActive", thirdPersonActive);
    v.field("camSmoothSpeed", camSmoothSpeed);
    v.field("weaponObj", weaponObj);
    v.field("movingTime", movingTime);
    v.field("viewUnderwater", viewUnderwater);
    v.field("constantLooking", constantLooking);
    v.field("CameraAnglesAnim", CameraAnglesAnim);
    v.field("targetPos", targetPos);
    v.field("tempLerpPos", tempLerpPos);
    v.field("camPos", camPos);
    v.field("lerpSpeedAmt", lerpSpeedAmt);
    v.field("tpPressTime", tpPressTime);
    v.field("rotating", rotating);
    v.field("zoomDistance", zoomDistance);
    v.field("currentDistance", currentDistance);
    v.field("ModelComponent", ModelComponent);
    v.field("ModelObj", ModelObj);
}

}  // namespace fps
