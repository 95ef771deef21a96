#include "platform/fps/WaterZone.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void WaterZone::describe(engine::FieldVisitor& v) {
    v.field("surfaceOffset", surfaceOffset);
    v.field("playerInside", playerInside);
    v.field("eyeUnderwater", eyeUnderwater);
}

void WaterZone::onUpdate() {}
void WaterZone::onDisable() {}

}  // namespace fps
