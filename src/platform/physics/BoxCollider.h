#pragma once
// A box collider: `size` (full edge lengths, in the object's own units) around
// `center`. Static boxes (`navigationStatic`, on by default) are walls, floors and
// crates the navigation mesh is baked from.
#include "platform/physics/Collider.h"

namespace physics {

class BoxCollider : public Collider {
  public:
    engine::Vec3 size{1.f, 1.f, 1.f};
    bool navigationStatic = true;

    void describe(engine::FieldVisitor& v) override;
    Shape shape() const override { return BoxShape{size * 0.5f}; }
    bool isNavigationStatic() const override { return navigationStatic && !isTrigger; }
    void appendWorldTriangles(std::vector<engine::Vec3>& vertices,
                              std::vector<std::uint32_t>& indices) const override;

  protected:
    bool shapeIs(const Shape& sent) const override;
};

}  // namespace physics
