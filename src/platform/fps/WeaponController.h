#pragma once
// One weapon of the player. It grows into firing, reloading and the weapon's view model with the
// character-and-weapon work; the missions need its reserve ammunition, which the mission
// controller keeps full.
#include "platform/engine/Component.h"

namespace fps {

class WeaponController : public engine::Component {
  public:
    int reserveAmmo = 0;  // rounds carried beside the magazine

    void describe(engine::FieldVisitor& v) override;
};

}  // namespace fps
