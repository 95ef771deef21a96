#pragma once
// How loud and where a sound is heard: the pure functions that the audio system
// evaluates for every playing voice and that a device output applies.
#include <span>

#include "platform/engine/Math.h"

namespace engine {

// Stored in scene files as its number.
enum class RolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Where the sound is heard from: the engine's main camera.
struct ListenerPlacement {
    bool present = false;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    friend bool operator==(const ListenerPlacement&, const ListenerPlacement&) = default;
};

struct SpatialSettings {
    float spatialMix = 0;  // 0 plain 2D, 1 fully 3D; clamped to [0, 1]
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    float minDistance = 1;                // world units; full loudness up to here
    float maxDistance = 500;              // world units; where attenuation ends
    std::span<const float> rolloffCurve;  // Custom: see distanceGain
};

// gain in [0, 1], to be multiplied with the voice's volume; pan from -1 (left) to 1 (right).
struct SpatialMix {
    float gain = 1;
    float pan = 0;
    friend bool operator==(const SpatialMix&, const SpatialMix&) = default;
};

// The 3D attenuation at `distance` from the listener, in [0, 1]:
//   Logarithmic  1 up to minDistance, then minDistance / distance, held at its
//                value from maxDistance on (a far sound stays faintly audible);
//   Linear       1 up to minDistance, then straight down to 0 at maxDistance;
//   Custom       `curve` holds gains at evenly spaced distances from 0 to
//                maxDistance (first at 0, last at maxDistance), interpolated
//                linearly and held beyond; an empty curve falls back to Linear.
float distanceGain(RolloffMode mode, float distance, float minDistance, float maxDistance,
                   std::span<const float> curve = {});

// The spatial mix blends the plain 2D sound (gain 1, centred) with the 3D one
// (distance gain, panned by the listener's right-hand direction). Without a
// listener the 3D part is heard as if at the listener: full gain, centred.
SpatialMix spatialMix(const SpatialSettings& settings, const Vec3& sourcePosition,
                      const ListenerPlacement& listener);

}  // namespace engine
