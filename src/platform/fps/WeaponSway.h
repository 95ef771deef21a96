#pragma once
// The weapon's lag behind the view: on the weapon object, it keeps a local offset against the
// look component's turn that eases back to rest; the aim component adds it when it places the
// weapon. The camera rig disables it in third person and zeroes its offsets when first person
// returns.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerLook;

class WeaponSway : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    float swayPerDegree = 0.003f;  // local shift per degree of turn this frame
    float maxSway = 0.05f;
    float returnSpeed = 6;

    // --- run-time ------------------------------------------------------------------------
    float localSide = 0;   // local sideways offset
    float localRaise = 0;  // local vertical offset

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onUpdate() override;

  private:
    engine::Ref<PlayerLook> look_;
};

}  // namespace fps
