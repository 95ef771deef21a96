/*
 * Builds the view and projection matrices from a camera and maps world points to pixels with them.
 */
#include "platform/render/Projection.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"
#include "platform/engine/looks/Camera.h"

namespace render {

engine::Mat4 viewMatrix(const engine::Transform& camera) {
    const engine::Mat4 placement =
        glm::translate(engine::Mat4(1), camera.position()) * glm::mat4_cast(camera.rotation());
    return glm::inverse(placement);
}

engine::Mat4 projectionMatrix(const engine::Camera& camera, float aspect) {
    // The limits keep the matrix finite: a zero aspect, or a far plane equal to the near one,
    // would divide by zero.
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f));
    const float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
    const float farPlane = std::max(camera.farClipPlane, nearPlane * 1.001f);
    const engine::Mat4 flipZ = glm::scale(engine::Mat4(1), engine::Vec3(1, 1, -1));
    return glm::perspective(fov, std::max(aspect, 1e-4f), nearPlane, farPlane) * flipZ;
}

engine::Vec3 worldToScreen(const engine::Mat4& viewProjection, const engine::Mat4& view,
                           const engine::Vec3& world, engine::Vec2 viewport) {
    const engine::Vec4 clip = viewProjection * engine::Vec4(world, 1);
    const float depth = (view * engine::Vec4(world, 1)).z;
    // A point in the camera's own plane has no place on the screen.
    if (clip.w == 0) return {0, 0, depth};
    const engine::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // Clip y points up and pixel y down, hence the minus: in 1280 by 720, (0, 0) lands on (640,
    // 360) and y = 1 on row 0.
    return {(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y, depth};
}

}  // namespace render
