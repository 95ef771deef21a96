#include "platform/fps/WeaponInventory.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/WeaponController.h"

namespace fps {
namespace {

constexpr int kFreeGuns = 3;  // guns 0, 1 and 2 are always carried
constexpr int slotOfGun(int gun) {
    return gun + 1;
}

}  // namespace

void WeaponInventory::describe(engine::FieldVisitor& v) {
    v.field("weapons", weapons);
    v.field("carried", carried);
    v.field("currentSlot", currentSlot);
    v.field("currentWeapon", currentWeapon);
    v.field("lastSwitchTime", lastSwitchTime);
    v.field("offhandThrowActive", offhandThrowActive);
}

bool WeaponInventory::isCarried(int slot) const {
    return slot >= 0 && slot < static_cast<int>(carried.size()) && carried[static_cast<std::size_t>(slot)] != 0;
}

void WeaponInventory::onStart() {
    input_ = object().findInAncestry<PlayerInput>();
    ensureSlotObjects();
    refreshCarried();
    // A stored choice outside the table (a save from a build with more guns) starts with gun 0
    // rather than with empty hands.
    int gun = engine::get(engine().prefs(), keys::kGunSelect);
    if (gun < 0 || slotOfGun(gun) >= kSlotCount) gun = 0;
    carried[static_cast<std::size_t>(slotOfGun(gun))] = 1;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (engine::SceneObject* o = weapons[static_cast<std::size_t>(slot)].get()) o->setActive(false);
    currentSlot = -1;
    selectSlot(slotOfGun(gun));
}

void WeaponInventory::onUpdate() {
    refreshCarried();
    const PlayerInput* in = input_.get();
    if (in && in->pressed(touch::Action::NextWeapon)) selectNext();
}

// Which guns the saved keys let the player carry; a gun once carried in a mission stays so.
void WeaponInventory::refreshCarried() {
    carried.resize(kSlotCount, 0);
    const engine::Prefs& prefs = engine().prefs();
    const int selected = engine::get(prefs, keys::kGunSelect);
    for (int gun = 0; gun < static_cast<int>(keys::kBoughtGun.size()); ++gun) {
        const bool owned = gun < kFreeGuns || selected == gun || engine::get(prefs, keys::kBoughtGun[static_cast<std::size_t>(gun)]) == 1;
        if (owned) carried[static_cast<std::size_t>(slotOfGun(gun))] = 1;
    }
}

// Slot k + 1 gets gun k: the scene's own slot object when it gives one, else a new child.
void WeaponInventory::ensureSlotObjects() {
    weapons.resize(kSlotCount);
    for (int slot = 1; slot < kSlotCount; ++slot) {
        engine::Ref<engine::SceneObject>& ref = weapons[static_cast<std::size_t>(slot)];
        if (ref) continue;
        const int gun = slot - 1;
        engine::SceneObject& o = engine().createObject("Gun " + std::to_string(gun), &object());
        o.addComponent<WeaponController>().gunIndex = gun;
        ref = &o;
    }
}

bool WeaponInventory::selectSlot(int slot) {
    if (!isCarried(slot) || slot == currentSlot) return isCarried(slot);
    if (slot >= static_cast<int>(weapons.size())) return false;
    engine::SceneObject* next = weapons[static_cast<std::size_t>(slot)].get();
    if (!next) return false;
    if (currentSlot >= 0 && currentSlot < static_cast<int>(weapons.size()))
        if (engine::SceneObject* old = weapons[static_cast<std::size_t>(currentSlot)].get()) old->setActive(false);
    next->setActive(true);
    currentSlot = slot;
    currentWeapon = next->getComponent<WeaponController>();
    lastSwitchTime = static_cast<float>(engine().clock().now());
    // The rig's extra camera angles belong to the gun that was in hand.
    if (CameraRig* rig = CameraRig::find(engine())) rig->CameraAnglesAnim = engine::Vec3{0};
    return true;
}

bool WeaponInventory::selectNext() {
    for (int step = 1; step < kSlotCount; ++step) {
        const int slot = (currentSlot + step + kSlotCount) % kSlotCount;
        if (isCarried(slot)) return selectSlot(slot);
    }
    return false;
}

}  // namespace fps
