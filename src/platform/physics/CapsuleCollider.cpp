/*
 * Exposes the capsule's fields and tells whether a sent shape still equals them exactly; a shape
 * of another kind counts as different.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/engine/FieldVisitor.h"

namespace physics {

void CapsuleCollider::describe(engine::FieldVisitor& v) {
    Collider::describe(v);
    v.field("radius", radius);
    v.field("height", height);
}

bool CapsuleCollider::shapeIs(const Shape& sent) const {
    const auto* capsule = std::get_if<CapsuleShape>(&sent);
    return capsule && capsule->radius == radius && capsule->height == height;
}

}  // namespace physics
