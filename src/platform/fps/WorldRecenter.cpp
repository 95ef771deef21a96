#include "platform/fps/WorldRecenter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace fps {

void WorldRecenter::describe(engine::FieldVisitor& v) {
    v.field("recenterDistance", recenterDistance);
    v.field("lastRecenterTime", lastRecenterTime);
}

void WorldRecenter::onLateUpdate() {
    const engine::Vec3 at = transform().position();
    const engine::Vec3 shift{at.x, 0, at.z};
    if (glm::length(shift) <= recenterDistance) return;
    engine::Scene* scene = object().scene();
    if (!scene) return;
    // Every root moves back together, so nothing changes place relative to anything else.
    for (const auto& root : scene->roots()) root->transform().setPosition(root->transform().position() - shift);
    lastRecenterTime = static_cast<float>(engine().clock().now());
}

}  // namespace fps
