#pragma once
// An immutable triangle mesh with its bounding-volume tree, for static level
// geometry. Building the tree is the expensive part, so a mesh is built once
// (on the scene loader's worker thread if need be) and then shared by every body
// that uses it. Thread-safe once constructed: nothing changes it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

class btBvhTriangleMeshShape;

namespace physics {

class TriangleMesh {
  public:
    // Three indices per triangle into `vertices`. Throws std::invalid_argument,
    // saying what is wrong, for an empty mesh, an index count that is not a
    // multiple of three or an index out of range.
    TriangleMesh(std::vector<engine::Vec3> vertices, std::vector<std::uint32_t> indices);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    const std::vector<engine::Vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }

    // The collision world's view of the mesh.
    btBvhTriangleMeshShape& bulletShape() const;

  private:
    struct Bullet;
    std::vector<engine::Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::unique_ptr<Bullet> bullet_;
};

}  // namespace physics
