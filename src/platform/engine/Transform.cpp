/*
 * Stores an object's placement relative to its parent and derives the world placement when it is
 * read. World setters convert their argument into the parent's space and end in the local setters,
 * which store it and invalidate the whole subtree. The next world read rebuilds the cached matrix
 * and rotation through localToWorld, pulling in the parents first.
 */
#include "platform/engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Does not stop at a child that is already dirty, so version_ rises throughout the subtree on each
// change.
void Transform::invalidate() {
    dirty_ = true;
    ++version_;
    for (const auto& child : owner_.children()) child->transform().invalidate();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    invalidate();
}
void Transform::setLocalRotation(const Quat& r) {
    localRotation_ = glm::normalize(r);
    invalidate();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    invalidate();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Applies scale first, then rotation, then translation: with scale 2, no rotation and
        // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        if (const Transform* p = parent()) {
            world_ = p->localToWorld() * local;
            // Kept apart from the matrix, whose axes also carry scale.
            worldRotation_ = glm::normalize(p->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    // Called for its side effect of refreshing worldRotation_.
    localToWorld();
    return worldRotation_;
}

Vec3 Transform::worldScale() const {
    // Column lengths carry no sign, so a scale of -2 reads as 2.
    const Mat4& m = localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    setLocalPosition(p ? Vec3(glm::inverse(p->localToWorld()) * Vec4(world, 1)) : world);
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::setPositionAndRotation(const Vec3& world, const Quat& rotation) {
    setPosition(world);
    setRotation(rotation);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays.
    if (glm::dot(d, d) > 1e-12f) setRotation(lookRotation(d, up));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat q = fromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    const Quat q = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1));
}

}  // namespace engine
