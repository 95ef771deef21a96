/*
 * Works out the camera's field of view afresh in each late update, following links from the
 * camera's own object to the rig, the player, the weapons object and the current gun. Nothing is
 * kept between frames, so a change of gun shows at the next update.
 */
#include "app/ViewZoom.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/looks/Camera.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponInventory.h"

namespace app {

void ViewZoom::describe(engine::FieldVisitor& v) {
    v.field("baseFieldOfView", baseFieldOfView);
}

void ViewZoom::onLateUpdate() {
    auto* camera = object().getComponent<engine::Camera>();
    if (!camera) return;
    // Stays in force when any link below is null, so without a player, gun or aim the view is
    // unzoomed.
    float fov = baseFieldOfView;
    const fps::CameraRig* rig = object().getComponent<fps::CameraRig>();
    const engine::SceneObject* player = rig ? rig->playerObj.get() : nullptr;
    const fps::PlayerAim* aim = player ? player->getComponent<fps::PlayerAim>() : nullptr;
    const fps::PlayerCharacter* character = player ? player->getComponent<fps::PlayerCharacter>() : nullptr;
    const engine::SceneObject* weapons = character ? character->weaponObj.get() : nullptr;
    const fps::WeaponInventory* inventory = weapons ? weapons->getComponent<fps::WeaponInventory>() : nullptr;
    // With a base of 60, a zoomFov of 40 and an aimBlend of 0.5, the result is 50.
    if (const fps::WeaponController* gun = inventory ? inventory->current() : nullptr; gun && aim)
        fov = engine::lerp(baseFieldOfView, gun->stats.zoomFov, aim->aimBlend);
    camera->fieldOfView = fov;
}

void registerAppComponents(engine::ComponentRegistry& registry) {
    registry.add<ViewZoom>("ViewZoom");
}

}  // namespace app
