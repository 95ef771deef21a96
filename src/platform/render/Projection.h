#pragma once
// The camera matrices. The engine's space is left-handed (+x right, +y up, +z
// forward); OpenGL's clip space looks down -z. The one conversion between the
// two is the z flip folded into the projection, so view space keeps the
// engine's axes and nothing else in the renderer needs to know.
#include "platform/engine/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace render {

// World to view space: the camera's world placement inverted, scale ignored.
engine::Mat4 viewMatrix(const engine::Transform& camera);
// View to clip space for a viewport of `aspect` = width / height.
engine::Mat4 projectionMatrix(const engine::Camera& camera, float aspect);

// Where a world point lands in a viewport of `viewport` pixels, origin at the
// top-left corner (as an image is stored); z is the view depth in world units,
// negative behind the camera.
engine::Vec3 worldToScreen(const engine::Mat4& viewProjection, const engine::Mat4& view,
                           const engine::Vec3& world, engine::Vec2 viewport);

}  // namespace render
