/*
 * Builds hidden pools of mesh objects and works out directions to throw them in. spreadAbout
 * depends on its arguments alone, so the same index about the same axis repeats its direction.
 */
#include "game/looks/EffectShapes.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace game {

std::vector<EffectShape> makeEffectShapes(engine::Engine& engine, engine::SceneObject& root, const char* name,
                                          int count, engine::MeshRenderer::Shape shape, bool lit) {
    std::vector<EffectShape> shapes;
    // A negative count cast directly would ask for an enormous reserve; held at 0, it yields an
    // empty list.
    shapes.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = engine.createObject(name, &root);
        auto& mesh = o.addComponent<engine::MeshRenderer>();
        mesh.shape = shape;
        mesh.lit = lit;
        mesh.castsShadow = false;
        o.setActive(false);
        shapes.push_back({&o, &mesh});
    }
    return shapes;
}

engine::Vec3 spreadAbout(const engine::Vec3& axis, unsigned index, float cone) {
    constexpr float kGoldenTurn = 2.39996323f;  // radians
    const engine::Vec3 n = glm::length(axis) > 1e-6f ? glm::normalize(axis) : engine::kUp;
    // An axis close to vertical is nearly parallel to kUp, and their cross product would be too
    // short to normalize reliably.
    const engine::Vec3 helper = std::abs(n.y) < 0.9f ? engine::kUp : engine::kRight;
    const engine::Vec3 t = glm::normalize(glm::cross(n, helper)), b = glm::cross(n, t);
    const float angle = kGoldenTurn * static_cast<float>(index);
    // The fractional part of index times the golden ratio fills the disc evenly.
    const float out = cone * std::sqrt(std::fmod(static_cast<float>(index) * 0.618034f, 1.f));
    // The offset stays below cone, so the tilt stays below atan(cone): about 42 degrees for 0.9.
    return glm::normalize(n + (t * std::cos(angle) + b * std::sin(angle)) * out);
}

}  // namespace game
