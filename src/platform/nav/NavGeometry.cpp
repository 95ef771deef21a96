/*
 * Collects triangles into two flat arrays, coordinates and vertex indices. Each call appends its
 * own vertices and numbers its triangles past those already stored, so shapes can be added in any
 * order and share no vertices.
 */
#include "platform/nav/NavGeometry.h"

namespace nav {

using engine::Vec3;

int NavGeometry::addVertex(const Vec3& v) {
    // Read before the insert, while the count still equals the new vertex's index.
    const int index = vertexCount();
    vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    return index;
}

void NavGeometry::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const int ia = addVertex(a);
    const int ib = addVertex(b);
    const int ic = addVertex(c);
    triangles_.insert(triangles_.end(), {ia, ib, ic});
}

void NavGeometry::addMesh(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                          const engine::Mat4& transform) {
    // With 24 vertices already stored, index 2 of this mesh becomes 26.
    const int base = vertexCount();
    for (const Vec3& v : vertices) addVertex(Vec3(transform * engine::Vec4(v, 1.f)));
    // One or two indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Checked before the shift by `base`, against this mesh's own vertices; afterwards a bad
        // index could land on another shape's vertex.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        triangles_.insert(triangles_.end(),
                          {base + static_cast<int>(indices[i]), base + static_cast<int>(indices[i + 1]),
                           base + static_cast<int>(indices[i + 2])});
    }
}

void NavGeometry::addBox(const Vec3& center, const Vec3& halfExtents, const engine::Quat& rotation) {
    const int base = vertexCount();
    for (int i = 0; i < 8; ++i) {
        // Corner 5 (bits 1 and 4) is +x, -y, +z before the rotation.
        const Vec3 corner{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                          (i & 4) ? halfExtents.z : -halfExtents.z};
        addVertex(center + rotation * corner);
    }
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Two triangles per face, outward.
    static constexpr int kFaces[12][3] = {
        {0, 4, 6}, {0, 6, 2},  // -x
        {1, 3, 7}, {1, 7, 5},  // +x
        {0, 1, 5}, {0, 5, 4},  // -y
        {2, 6, 7}, {2, 7, 3},  // +y
        {0, 2, 3}, {0, 3, 1},  // -z
        {4, 5, 7}, {4, 7, 6},  // +z
    };
    for (const auto& face : kFaces)
        triangles_.insert(triangles_.end(), {base + face[0], base + face[1], base + face[2]});
}

void NavGeometry::clear() {
    vertices_.clear();
    triangles_.clear();
}

}  // namespace nav
