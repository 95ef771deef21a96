/*
 * Exposes a box collider's fields, checks its shape against one sent earlier, and turns it into
 * world-space triangles for the navigation bake. `size` holds full edges, so the shape and the
 * corners both use half of it.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"

namespace physics {

void BoxCollider::describe(engine::FieldVisitor& v) {
    Collider::describe(v);
    v.field("size", size);
    v.field("navigationStatic", navigationStatic);
}

// Exact comparison works because shape() computes the same size * 0.5f; another kind of shape
// gives a null pointer and thus false.
bool BoxCollider::shapeIs(const Shape& sent) const {
    const auto* box = std::get_if<BoxShape>(&sent);
    return box && box->halfExtents == size * 0.5f;
}

void BoxCollider::appendWorldTriangles(std::vector<engine::Vec3>& vertices,
                                       std::vector<std::uint32_t>& indices) const {
    const engine::Mat4& toWorld = transform().localToWorld();
    const engine::Vec3 half = size * 0.5f;
    // Earlier colliders may have filled the list: with 8 vertices present, this box's indices run
    // from 8 to 15.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        const engine::Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                  (i & 4) ? half.z : -half.z};
        // The w of 1 makes the object's translation apply.
        vertices.emplace_back(toWorld * engine::Vec4(center + corner, 1.f));
    }
    // Corner bits: 1 = +x, 2 = +y, 4 = +z; faces wound so that (b - a) × (c - a) points out.
    static constexpr std::uint32_t kFaces[36] = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                                 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    for (std::uint32_t index : kFaces) indices.push_back(base + index);
}

}  // namespace physics
