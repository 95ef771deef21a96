#include "platform/fps/PlayerTeleporter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace fps {

void PlayerTeleporter::describe(engine::FieldVisitor& v) {
    v.field("destination", destination);
    v.field("setYaw", setYaw);
}

bool PlayerTeleporter::teleportPlayer(engine::Engine&, const engine::Vec3&, const float*) {
    return false;
}

void PlayerTeleporter::onUpdate() {}

}  // namespace fps
