/*
 * Keeps enabled cameras on the shared roster, joining and leaving with the same remembered place,
 * and hands the camera's view, background and fog settings to a field visitor by name.
 */
#include "platform/render/Camera.h"

#include "platform/engine/FieldVisitor.h"

namespace render {

void Camera::onEnable() {
    engine::Roster<Camera>::join(*this, rosterPlace_);
}
void Camera::onDisable() {
    engine::Roster<Camera>::leave(*this, rosterPlace_);
}

void Camera::describe(engine::FieldVisitor& v) {
    v.field("fieldOfView", fieldOfView);
    v.field("nearClipPlane", nearClipPlane);
    v.field("farClipPlane", farClipPlane);
    v.field("backgroundColor", backgroundColor);
    v.field("fogStart", fogStart);
    v.field("fogEnd", fogEnd);
}

}  // namespace render
