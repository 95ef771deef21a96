#pragma once
// A sphere collider of `radius` around `center`, scaled by the object's largest axis.
#include "platform/physics/Collider.h"

namespace physics {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    void describe(engine::FieldVisitor& v) override;
    Shape shape() const override { return SphereShape{radius}; }

  protected:
    bool shapeIs(const Shape& sent) const override;
};

}  // namespace physics
