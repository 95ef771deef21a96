/*
 * Builds rotations from angles and directions, takes them apart again, and moves numbers, vectors
 * and rotations towards a target. The angle functions rest on wrapAngle(), and the interpolations
 * on clamp01(), so a t outside 0..1 gives an end point. Nothing is stored here between calls:
 * smoothDamp() leaves its state in the caller's velocity, which has to be passed back in on the
 * next call.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {
float clamp01(float t) {
    return std::clamp(t, 0.f, 1.f);
}
}  // namespace

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat fromEuler(const Vec3& d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

// fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -450 gives
// -90, then 270.
float wrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f) a -= 360.f;  // fmod of a tiny negative number can round up to 360
    return a;
}

// The matrix columns are the rotated axes. With yaw · pitch · roll, forward.y is -sin(pitch),
// while right.y and up.y are sin(roll) and cos(roll), both scaled by cos(pitch). Near ±90 degrees
// of pitch that scale goes to zero and roll can't be told from yaw, hence the second branch.
Vec3 toEuler(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const Vec3 forward = m[2], right = m[0], up = m[1];
    const float sinPitch = std::clamp(-forward.y, -1.f, 1.f);
    float pitch = std::asin(sinPitch), yaw, roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(forward.x, forward.z);
        roll = std::atan2(right.y, up.y);
    } else {  // looking straight up or down: put all of it into yaw
        yaw = std::atan2(-right.z, right.x);
        roll = 0;
    }
    return {wrapAngle(glm::degrees(pitch)), wrapAngle(glm::degrees(yaw)), wrapAngle(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    // `up` is zero or parallel to the view direction, so the cross product gives no right axis.
    // World up takes its place, or +z when the view itself is nearly vertical.
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
float deltaAngle(float a, float b) {
    float d = wrapAngle(b - a);
    return d > 180.f ? d - 360.f : d;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float length = glm::length(d);
    if (length <= maxDelta || length == 0.f) return target;
    return current + d / length * maxDelta;
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the cap at 1
    // keeps rounding from making acos return NaN.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return glm::degrees(2.f * std::acos(d));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denominator, -1.f, 1.f)));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle == 0.f) return to;
    // The share of the way that maxDegrees covers: 30 of 90 degrees gives t = 1/3.
    return slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float frameTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * frameTime;
    // Approximates exp(-x) and stays between 0 and 1 for any x from 0 up, so a long frame can't
    // make the spring unstable.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    // The spring aims at a nearer point when the target is too far: from 0 to 10 with smoothTime
    // 0.5 and maxSpeed 10, the change is held to 5 and the aim is 5.
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * frameTime;
    velocity = (velocity - omega * temp) * decay;
    float result = limitedTarget + (change + temp) * decay;
    // No overshoot: once past the original target, stop on it.
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        // The spring comes to rest here, and the test keeps a frame time of 0 from dividing 0 by
        // 0.
        velocity = frameTime > 0.f ? (result - target) / frameTime : 0.f;
    }
    return result;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float frameTime) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, frameTime),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, frameTime),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, frameTime)};
}

}  // namespace engine
