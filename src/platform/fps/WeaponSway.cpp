#include "platform/fps/WeaponSway.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void WeaponSway::describe(engine::FieldVisitor& v) {
    v.field("swayPerDegree", swayPerDegree);
    v.field("maxSway", maxSway);
    v.field("returnSpeed", returnSpeed);
    v.field("localSide", localSide);
    v.field("localRaise", localRaise);
}

void WeaponSway::onUpdate() {}

}  // namespace fps
