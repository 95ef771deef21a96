/*
 * Keeps enabled cameras on the shared roster and exposes their view, fog and shadow settings as
 * named fields.
 */
#include "platform/engine/looks/Camera.h"

#include "platform/engine/FieldVisitor.h"

namespace engine {

void Camera::onEnable() {
    Roster<Camera>::join(*this, rosterPlace_);
}
void Camera::onDisable() {
    Roster<Camera>::leave(*this, rosterPlace_);
}

// Scene files and console commands share these names, so renaming one breaks both.
void Camera::describe(FieldVisitor& v) {
    v.field("fieldOfView", fieldOfView);
    v.field("nearClipPlane", nearClipPlane);
    v.field("farClipPlane", farClipPlane);
    v.field("backgroundColor", backgroundColor);
    v.field("fogStart", fogStart);
    v.field("fogEnd", fogEnd);
    v.field("shadows", shadows);
}

}  // namespace engine
