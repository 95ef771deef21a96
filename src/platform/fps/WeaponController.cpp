#include "platform/fps/WeaponController.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void WeaponController::describe(engine::FieldVisitor& v) {
    v.field("reserveAmmo", reserveAmmo);
}

}  // namespace fps
