/*
 * Turns an object by a fixed yaw step per update; world space keeps the axis vertical for tilted
 * objects.
 */
#include "game/props/Rotate.h"

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"

namespace game {

void Rotate::describe(engine::FieldVisitor& v) {
    v.field("rotationspeed", rotationspeed);
}

void Rotate::onUpdate() {
    transform().rotate(engine::Vec3(0, rotationspeed, 0), engine::Space::World);
}

}  // namespace game
