#include "platform/fps/WeaponInventory.h"

#include "platform/engine/FieldVisitor.h"
#include "platform/fps/WeaponController.h"

namespace fps {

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

bool WeaponInventory::selectSlot(int) {
    return false;
}

bool WeaponInventory::selectNext() {
    return false;
}

void WeaponInventory::onStart() {}
void WeaponInventory::onUpdate() {}
void WeaponInventory::refreshCarried() {}
void WeaponInventory::ensureSlotObjects() {}

}  // namespace fps
