#pragma once
// A collider made of triangles: static level geometry (floors, ramps, building
// shells). `vertices` in the object's own space and `triangles`, three vertex
// indices each, are read when the collider is enabled; the triangle tree is built
// on the scene loader's thread when the scene loads, or at enable for colliders
// added at run time. Faces are one-sided for rays: seen from the side
// (b - a) × (c - a) points to. Call setMesh to change the geometry later.
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleMesh.h"

namespace physics {

class MeshCollider : public Collider {
  public:
    std::vector<engine::Vec3> vertices;
    std::vector<int> triangles;
    bool navigationStatic = true;

    void describe(engine::FieldVisitor& v) override;
    Shape shape() const override { return MeshShape{mesh_}; }
    bool isNavigationStatic() const override { return navigationStatic && !isTrigger; }
    void appendWorldTriangles(std::vector<engine::Vec3>& worldVertices,
                              std::vector<std::uint32_t>& indices) const override;

    // Replaces the geometry; false (and the old geometry kept) when it is broken,
    // with the reason in the log.
    bool setMesh(std::vector<engine::Vec3> newVertices, std::vector<int> newTriangles);
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    // Hands over a tree already built from `vertices` and `triangles` (the scene
    // loader builds them on its thread).
    void setPreparedMesh(std::shared_ptr<const TriangleMesh> mesh) { mesh_ = std::move(mesh); }

    // The tree for `vertices` and `triangles`; throws std::invalid_argument saying
    // what is wrong with them.
    static std::shared_ptr<const TriangleMesh> build(const std::vector<engine::Vec3>& vertices,
                                                     const std::vector<int>& triangles);

  protected:
    void onEnable() override;
    bool shapeIs(const Shape& sent) const override;

  private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace physics
