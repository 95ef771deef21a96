// The level and pan a device applies to a voice, from its 3D settings and the listener.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/audio/SpatialAudio.h"

namespace {
using engine::ListenerPlacement;
using engine::RolloffMode;
using engine::SpatialSettings;
using engine::Vec3;

TEST(SpatialAudioTest, DistanceGainByRolloff) {
    const std::vector<float> curve{1.f, 0.5f, 0.f};  // at 0, 5 and 10 for maxDistance 10
    const struct {
        RolloffMode mode;
        float distance, min, max;
        bool curved;
        float gain;
    } cases[] = {
        // Linear: full up to min, straight down to 0 at max, silent beyond.
        {RolloffMode::Linear, 0, 1, 10, false, 1},
        {RolloffMode::Linear, 1, 1, 10, false, 1},
        {RolloffMode::Linear, 5.5f, 1, 10, false, 0.5f},
        {RolloffMode::Linear, 10, 1, 10, false, 0},
        {RolloffMode::Linear, 30, 1, 10, false, 0},
        {RolloffMode::Linear, 2, 5, 5, false, 1},  // min == max: a hard edge
        {RolloffMode::Linear, 6, 5, 5, false, 0},
        {RolloffMode::Linear, NAN, 1, 10, false, 1},          // a broken distance counts as at the listener
        {RolloffMode::Linear, 5, 1, NAN, false, 0},           // broken settings give a level, never NaN
        {RolloffMode::Logarithmic, 0.5f, NAN, 10, false, 0},  // as a zero radius
        // Logarithmic: min / distance, held from max on.
        {RolloffMode::Logarithmic, 0.5f, 1, 500, false, 1},
        {RolloffMode::Logarithmic, 4, 1, 500, false, 0.25f},
        {RolloffMode::Logarithmic, 20, 2, 10, false, 0.2f},
        {RolloffMode::Logarithmic, 1000, 2, 10, false, 0.2f},
        {RolloffMode::Logarithmic, 3, 0, 10, false, 0},
        // Custom: the curve over 0..max, interpolated, held beyond; no curve is linear.
        {RolloffMode::Custom, 0, 1, 10, true, 1},
        {RolloffMode::Custom, 2.5f, 1, 10, true, 0.75f},
        {RolloffMode::Custom, 7.5f, 1, 10, true, 0.25f},
        {RolloffMode::Custom, 50, 1, 10, true, 0},
        {RolloffMode::Custom, 5.5f, 1, 10, false, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(engine::distanceGain(c.mode, c.distance, c.min, c.max,
                                         c.curved ? std::span<const float>(curve) : std::span<const float>()),
                    c.gain, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance << " (min " << c.min << ", max "
            << c.max << ")";
}

TEST(SpatialAudioTest, SpatialBlendMixesThePlainAndThe3dSound) {
    // A listener at the origin looking along +z: +x is its right.
    const ListenerPlacement listener{true, Vec3(0), engine::Quat(1, 0, 0, 0)};
    const SpatialSettings footsteps{1, RolloffMode::Linear, 1, 10};  // as an NPC's footstep source
    const struct {
        float blend;
        Vec3 at;
        float gain, pan;
    } cases[] = {
        {1, {5.5f, 0, 0}, 0.5f, 1},    // to the right, half way down the roll-off
        {1, {-5.5f, 0, 0}, 0.5f, -1},  // to the left
        {1, {0, 0, 5.5f}, 0.5f, 0},    // straight ahead
        {1, {0, 0, 12}, 0, 0},         // beyond the maximum distance: silent
        {0, {0, 0, 12}, 1, 0},         // plain 2D: distance does not matter
        {0.5f, {0, 0, 12}, 0.5f, 0},   // half and half
        {0.5f, {5.5f, 0, 0}, 0.75f, 0.5f},
        {1, {0, 0, 0}, 1, 0},   // at the listener
        {2, {0, 0, 12}, 0, 0},  // the blend is clamped
    };
    for (const auto& c : cases) {
        SpatialSettings s = footsteps;
        s.spatialMix = c.blend;
        const auto mix = engine::spatialMix(s, c.at, listener);
        EXPECT_NEAR(mix.gain, c.gain, 1e-5f) << "blend " << c.blend << " at " << c.at.x << "," << c.at.z;
        EXPECT_NEAR(mix.pan, c.pan, 1e-5f) << "blend " << c.blend << " at " << c.at.x << "," << c.at.z;
    }

    // A listener turned 90 degrees to the right hears +z on its left.
    const ListenerPlacement turned{true, Vec3(0), engine::fromEuler({0, 90, 0})};
    EXPECT_NEAR(engine::spatialMix(footsteps, {0, 0, 5}, turned).pan, -1, 1e-5f);
    // No listener: the 3D part is heard at full level, centred.
    EXPECT_EQ(engine::spatialMix(footsteps, {0, 0, 50}, ListenerPlacement{}), (engine::SpatialMix{1, 0}));
}

}  // namespace
