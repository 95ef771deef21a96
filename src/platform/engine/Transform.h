#pragma once
// Position, rotation and scale of a scene object, local to its parent; world
// values are derived through the parent chain and cached behind a dirty flag.
#include <cstdint>

#include "platform/engine/Math.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& r);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldScale() const;
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& world, const Quat& rotation);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Turns so that forward points at `target` (world), up as close to `up` as possible.
    void lookAt(const Vec3& target, const Vec3& up = kUp);
    // Applies Euler angles (degrees) about the object's own or the world axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void translate(const Vec3& delta, Space space = Space::Self);

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    // Raised whenever the world placement of this transform changed (its own
    // or a parent's); systems compare it to what they saw last.
    std::uint64_t version() const { return version_; }

  private:
    friend class SceneObject;
    friend class Engine;
    void invalidate();  // this and every descendant

    SceneObject& owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::uint64_t version_ = 1;
};

}  // namespace engine
