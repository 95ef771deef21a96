#pragma once
// Vector and rotation math in the engine's conventions: y up, +z forward, +x right;
// angles in degrees; Euler angles (x pitch, y yaw, z roll) composed as
// yaw · pitch · roll, so roll about z applies first, then pitch about x, then yaw
// about y. Positive yaw turns +z toward +x; positive pitch looks down.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
Quat fromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& rotation);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be;
// identity for a zero forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Rotation of `degrees` about `axis` (any length but zero).
Quat angleAxis(float degrees, const Vec3& axis);

// Angle in degrees wrapped to [0, 360).
float wrapAngle(float degrees);
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);

float lerp(float a, float b, float t);              // t clamped to 0..1
Vec3 lerp(const Vec3& a, const Vec3& b, float t);   // t clamped to 0..1
float lerpAngle(float a, float b, float t);         // through the shortest way
Quat slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angleBetween(const Quat& a, const Quat& b);  // degrees, 0..180
float angleBetween(const Vec3& a, const Vec3& b);  // degrees, 0..180

// Critically damped spring approximation towards `target`. Smooth time is raised
// to at least 0.0001; the change is limited to maxSpeed × smoothTime and never
// overshoots the target. `velocity` carries state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float frameTime);
// Per component with one velocity vector, as the scalar form.
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float frameTime);

}  // namespace engine
