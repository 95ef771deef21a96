/*
 * Checks raw triangle data and builds Bullet's bounding-volume tree over it, so that a mesh that
 * constructs can be used without further checks. The vertex and index vectors stay in the mesh,
 * and Bullet reads them in place.
 */
#include "platform/physics/TriangleMesh.h"

#include <btBulletCollisionCommon.h>

#include <stdexcept>
#include <string>

namespace physics {

// The order of the members matters: the shape is built over the arrays and keeps a pointer to
// them.
struct TriangleMesh::Bullet {
    btTriangleIndexVertexArray arrays;
    btBvhTriangleMeshShape shape;

    // Nothing is copied here; Bullet gets pointers into both vectors, so they must not be resized
    // or freed while this object lives.
    Bullet(std::vector<engine::Vec3>& vertices, std::vector<std::uint32_t>& indices)
        : arrays(static_cast<int>(indices.size() / 3), reinterpret_cast<int*>(indices.data()),
                 3 * static_cast<int>(sizeof(std::uint32_t)), static_cast<int>(vertices.size()),
                 reinterpret_cast<btScalar*>(vertices.data()), static_cast<int>(sizeof(engine::Vec3))),
          shape(&arrays, /*useQuantizedAabbCompression=*/true) {}
};

static_assert(sizeof(engine::Vec3) == 3 * sizeof(btScalar),
              "vertices are handed to the collision world as is");

TriangleMesh::TriangleMesh(std::vector<engine::Vec3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
    if (indices_.empty() || vertices_.empty()) throw std::invalid_argument("triangle mesh has no triangles");
    if (indices_.size() % 3 != 0)
        throw std::invalid_argument("triangle mesh index count " + std::to_string(indices_.size()) +
                                    " is not a multiple of 3");
    // Keeps three times the triangle count within an int, as Bullet counts in ints.
    if (indices_.size() / 3 > static_cast<std::size_t>(INT32_MAX / 3))
        throw std::invalid_argument("triangle mesh has too many triangles");
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        // With 3 vertices the valid indices are 0 to 2, so a 3 is refused.
        if (indices_[i] >= vertices_.size())
            throw std::invalid_argument("triangle mesh index " + std::to_string(i) + " is " +
                                        std::to_string(indices_[i]) + " but there are only " +
                                        std::to_string(vertices_.size()) + " vertices");
    }
    bullet_ = std::make_unique<Bullet>(vertices_, indices_);
}

TriangleMesh::~TriangleMesh() = default;

btBvhTriangleMeshShape& TriangleMesh::bulletShape() const {
    return bullet_->shape;
}

}  // namespace physics
