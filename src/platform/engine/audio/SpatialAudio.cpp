/*
 * Turns a source's distance and direction from the listener into a gain and a pan. spatialMix gets
 * the attenuation from distanceGain, which repairs bad distances before it picks a rolloff
 * formula, and then blends the result with the plain 2D sound.
 */
#include "platform/engine/audio/SpatialAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float linearGain(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1;
    if (distance >= maxDistance) return 0;
    // Here minDistance < distance < maxDistance, so the divisor is above zero. From 1 to 5, a
    // distance of 2 gives 3 / 4 = 0.75.
    return (maxDistance - distance) / (maxDistance - minDistance);
}

float curveGain(std::span<const float> curve, float distance, float maxDistance) {
    if (curve.size() == 1 || maxDistance <= 0) return std::clamp(curve.front(), 0.f, 1.f);
    const float at = std::clamp(distance / maxDistance, 0.f, 1.f) * static_cast<float>(curve.size() - 1);
    // Capping i keeps curve[i + 1] in range at the far end: with three gains at maxDistance, at is
    // 2, i is 1 and t is 1, which yields the last gain.
    const auto i = std::min(static_cast<std::size_t>(at), curve.size() - 2);
    const float t = at - static_cast<float>(i);
    return std::clamp(curve[i] + (curve[i + 1] - curve[i]) * t, 0.f, 1.f);
}
}  // namespace

float distanceGain(RolloffMode mode, float distance, float minDistance, float maxDistance,
                   std::span<const float> curve) {
    if (!(distance > 0)) distance = 0;  // NaN and negative distances count as at the listener
    if (!std::isfinite(minDistance) || minDistance < 0) minDistance = 0;
    if (!std::isfinite(maxDistance)) maxDistance = minDistance;  // broken data: a hard edge
    switch (mode) {
        case RolloffMode::Logarithmic: {
            if (distance <= minDistance) return 1;
            if (minDistance <= 0) return 0;  // nothing is loud beyond a zero radius
            const float d = std::min(distance, std::max(maxDistance, minDistance));
            return minDistance / d;
        }
        case RolloffMode::Custom:
            if (!curve.empty()) return curveGain(curve, distance, maxDistance);
            [[fallthrough]];
        case RolloffMode::Linear:
            return linearGain(distance, minDistance, maxDistance);
    }
    // Reached only by a mode outside the enum.
    return 1;
}

SpatialMix spatialMix(const SpatialSettings& s, const Vec3& sourcePosition,
                      const ListenerPlacement& listener) {
    // NaN is replaced first because clamp would let it through.
    const float blend = std::clamp(std::isnan(s.spatialMix) ? 0.f : s.spatialMix, 0.f, 1.f);
    if (blend == 0 || !listener.present) return {};
    const Vec3 toSource = sourcePosition - listener.position;
    const float distance = glm::length(toSource);
    const float gain3d = distanceGain(s.rolloffMode, distance, s.minDistance, s.maxDistance, s.rolloffCurve);
    float pan3d = 0;
    if (distance > 1e-4f) pan3d = glm::dot(toSource / distance, listener.rotation * kRight);
    // A gain3d of 0.2 at blend 0.5 gives 1 - 0.8 * 0.5 = 0.6.
    const float gain = 1 + (gain3d - 1) * blend;
    if (!std::isfinite(gain) || !std::isfinite(pan3d)) return {0, 0};  // broken distances: silent, not noise
    return {std::clamp(gain, 0.f, 1.f), std::clamp(pan3d * blend, -1.f, 1.f)};
}

}  // namespace engine
