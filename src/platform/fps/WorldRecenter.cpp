#include "platform/fps/WorldRecenter.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void WorldRecenter::describe(engine::FieldVisitor& v) {
    v.field("recenterDistance", recenterDistance);
    v.field("lastRecenterTime", lastRecenterTime);
}

void WorldRecenter::onLateUpdate() {}

}  // namespace fps
