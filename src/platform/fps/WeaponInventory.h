#pragma once
// The player's guns, on the weapon object. Weapon slot k + 1 holds gun k of the weapon data
// file (slot 0 is empty hands); each slot is a child object with its weapon controller, made
// at start-up when the scene has none. Which guns the player carries comes from the saved keys:
//   - when it starts, slot "GunSelect" + 1 is the weapon in hand and is carried;
//   - every frame guns 0, 1 and 2 are carried whatever the keys hold, and gun k (3 and up) when
//     "GunSelect" is k or "BoughtGun"k holds 1.
// Only the current slot's object is active. Switching (next weapon) moves to the next carried
// slot, records the switch time and zeroes the rig's extra camera angles; the new gun fires
// and zooms `readyTime` later.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/fps/GunCount.h"
#include "platform/fps/WeaponController.h"

namespace fps {

class PlayerInput;

class WeaponInventory : public engine::Component {
  public:
    static constexpr int kSlotCount = kGunCount + 1;  // empty hands and every gun of the data

    // --- settings ------------------------------------------------------------------------
    std::vector<engine::Ref<engine::SceneObject>> weapons;  // slot objects, index = slot

    // --- run-time ------------------------------------------------------------------------
    std::vector<int> carried;  // 1 = slot carried, per slot
    int currentSlot = 0;
    engine::Ref<WeaponController> currentWeapon;
    float lastSwitchTime = -100;
    bool offhandThrowActive = false;  // no off-hand throws yet: always false

    void describe(engine::FieldVisitor& v) override;

    bool isCarried(int slot) const;
    // Puts slot `slot` in hand; false when it is not carried (nothing changes).
    bool selectSlot(int slot);
    // The next carried slot after the current one, wrapping round; false when there is none.
    bool selectNext();
    WeaponController* current() const { return currentWeapon.get(); }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void refreshCarried();
    void ensureSlotObjects();

    engine::Ref<PlayerInput> input_;
};

}  // namespace fps
