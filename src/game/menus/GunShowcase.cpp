/*
 * Swaps the stand and the covered page whenever the component is enabled or disabled, and in each
 * late update follows the menu's gun number and advances the turn.
 */
#include "game/menus/GunShowcase.h"

#include <cmath>

#include "game/looks/WeaponModel.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/SceneObject.h"
#include "platform/fps/WeaponData.h"

namespace game {

namespace {
constexpr float kBroadside = 90;  // a newly shown gun starts side on, its barrel to the right
}

void GunShowcase::describe(engine::FieldVisitor& v) {
    v.field("menu", menu);
    v.field("stand", stand);
    v.field("turntable", turntable);
    v.field("model", model);
    v.field("covered", covered);
    v.field("degreesPerSecond", degreesPerSecond);
}

void GunShowcase::onEnable() {
    showStand(true);
}

void GunShowcase::onDisable() {
    showStand(false);
}

void GunShowcase::showStand(bool shown) {
    setActive(stand.get(), shown);
    setActive(covered.get(), !shown);
    // Forgetting the gun makes the next late update show it afresh, side on again.
    shownGun_ = -1;
}

void GunShowcase::onLateUpdate() {
    const UiManager* shop = menu.get();
    WeaponModel* gun = model.get();
    if (!shop || !gun) return;
    // The number is kept only once the model has taken the gun, so a refused one is tried again
    // next frame.
    if (shop->currentGunsNumber != shownGun_ && gun->showGun(fps::weaponStats(engine(), shop->currentGunsNumber))) {
        shownGun_ = shop->currentGunsNumber;
        turned_ = kBroadside;
    }
    // Wrapped to stay below a full turn: 359.5 plus 0.8 degrees becomes 0.3.
    turned_ = std::fmod(turned_ + degreesPerSecond * engine().clock().frameTime(), 360.f);
    if (engine::SceneObject* table = turntable.get()) table->transform().setLocalEulerAngles({0, turned_, 0});
}

}  // namespace game
