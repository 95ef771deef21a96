/*
 * Adds the radius to the collider's described fields, and tells whether a shape sent earlier is
 * still a sphere of exactly this radius.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/engine/FieldVisitor.h"

namespace physics {

void SphereCollider::describe(engine::FieldVisitor& v) {
    Collider::describe(v);
    v.field("radius", radius);
}

bool SphereCollider::shapeIs(const Shape& sent) const {
    const auto* sphere = std::get_if<SphereShape>(&sent);
    return sphere && sphere->radius == radius;
}

}  // namespace physics
