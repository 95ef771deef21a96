#pragma once
// The level geometry a navigation mesh is baked from: a soup of world-space
// triangles (y up), collected from a scene's static colliders. Plain data: it can
// be filled on the main thread and handed to a bake on the loader's worker thread.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace nav {

class NavGeometry {
  public:
    // A triangle in world space. Its face is the side (b - a) × (c - a) points to
    // (clockwise seen from that side, the engine's front-face rule); only faces that
    // point up, no steeper than the walkable slope, can be walked on.
    void addTriangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c);
    // Triangles of a mesh (three indices per triangle) placed by `transform`.
    // Indices out of range are skipped.
    void addMesh(const std::vector<engine::Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                 const engine::Mat4& transform);
    // The six faces of a box: centre, half extents along its own axes, rotation.
    void addBox(const engine::Vec3& center, const engine::Vec3& halfExtents,
                const engine::Quat& rotation = engine::Quat{1.f, 0.f, 0.f, 0.f});

    const std::vector<float>& vertices() const { return vertices_; }  // x, y, z per vertex
    const std::vector<int>& triangles() const { return triangles_; }  // three vertex indices each
    int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    bool empty() const { return triangles_.empty(); }
    void clear();

  private:
    int addVertex(const engine::Vec3& v);

    std::vector<float> vertices_;
    std::vector<int> triangles_;
};

}  // namespace nav
