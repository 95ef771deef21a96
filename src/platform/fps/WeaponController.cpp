#include "platform/fps/WeaponController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace fps {

void WeaponController::describe(engine::FieldVisitor& v) {
    v.field("gunIndex", gunIndex);
    v.field("silent", silent);
    v.field("fpWhenZoomed", fpWhenZoomed);
    v.field("readyTime", readyTime);
    v.field("meleeSwingDelay", meleeSwingDelay);
    v.field("ammo", ammo);
    v.field("reserveAmmo", reserveAmmo);
    v.field("reloading", reloading);
    v.field("reloadStartTime", reloadStartTime);
    v.field("fireStartTime", fireStartTime);
    v.field("lastShotTime", lastShotTime);
    v.field("releaseTime", releaseTime);
    v.field("bloom", bloom);
    v.field("currentSpread", currentSpread);
    v.field("lastHitTime", lastHitTime);
    v.field("lastHitKilled", lastHitKilled);
    v.field("shotsFired", shotsFired);
}

void WeaponController::applyStats(const WeaponStats& gun) {
    stats = gun;
    silent = gun.silenced;
    fpWhenZoomed = gun.fpWhenZoomed;
    readyTime = gun.readyTime;
    meleeSwingDelay = gun.meleeSwingDelay;
    ammo = gun.clipSize;
    reserveAmmo = gun.reserveAmmo;
    statsApplied_ = true;
}

bool WeaponController::startReload() {
    return false;
}

float WeaponController::reloadProgress() const {
    return 0;
}

bool WeaponController::canFire() const {
    return false;
}

void WeaponController::onStart() {
    if (statsApplied_) return;
    if (const WeaponStats* gun = WeaponTable::shared().gun(gunIndex)) applyStats(*gun);
}
void WeaponController::onUpdate() {}
void WeaponController::fireOnce() {}
void WeaponController::finishReload() {}

}  // namespace fps
