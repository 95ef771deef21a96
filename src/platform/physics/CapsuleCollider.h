#pragma once
// An upright capsule collider (along the object's y axis): `radius` and full
// `height` (caps included) around `center`. The player's body and NPC bodies.
#include "platform/physics/Collider.h"

namespace physics {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;

    void describe(engine::FieldVisitor& v) override;
    Shape shape() const override { return CapsuleShape{radius, height}; }

  protected:
    bool shapeIs(const Shape& sent) const override;
};

}  // namespace physics
