/*
 * Sums one pose from up to four shares: kick, reload, stride and draw each add to the offset and
 * angles when their own condition holds, so several may overlap in a frame.
 */
#include "game/looks/WeaponMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {
namespace {

float smoothstep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

}  // namespace

WeaponPose weaponPose(const WeaponMotionState& s, const WeaponMotionSettings& k) {
    WeaponPose pose;
    if (s.sinceShot >= 0) {
        // With a decay of 14, a shot 0.05 s old keeps exp(-0.7), about half its kick.
        const float kick = std::exp(-s.sinceShot * k.kickDecay);
        pose.offset.z -= std::min(k.maxKickBack, s.recoilPitch * k.kickBackPerDegree) * kick;
        pose.angles.x -= std::min(k.maxKickPitch, s.recoilPitch * k.kickPitchPerDegree) * kick;
    }
    if (s.reloading) {
        const float p = std::clamp(s.reloadProgress, 0.f, 1.f);
        // Down and over at the start, back up at the end, eased at both.
        const float lowered = std::sin(std::numbers::pi_v<float> * p);
        pose.offset.y -= k.reloadDip * lowered;
        pose.angles.z += k.reloadRoll * lowered;
        pose.angles.x -= k.reloadPitch * lowered;
        // The magazine leaves between 0.15 and 0.4 of the reload and returns between 0.6 and 0.85;
        // at 0.5 it hangs the full drop.
        pose.magazineDrop = k.magazineDrop * smoothstep(0.15f, 0.4f, p) * (1 - smoothstep(0.6f, 0.85f, p));
    }
    if (s.speed > 0 && s.walkSpeed > 0) {
        // Faster than walking swings a little more, never past twice.
        const float pace = std::min(s.speed / s.walkSpeed, 2.f);
        const float stride = 2 * std::numbers::pi_v<float> * k.stridesPerMetre * s.walked;
        pose.offset.x += k.strideSwing * pace * std::sin(stride);
        pose.offset.y -= k.strideDip * pace * std::abs(std::cos(stride));
    }
    if (s.readyTime > 0 && s.sinceSwitch >= 0) {
        // The test above keeps out a ready time of 0, by which smoothstep would divide.
        const float down = 1 - smoothstep(0, s.readyTime, s.sinceSwitch);
        pose.offset.y -= k.drawDrop * down;
        pose.angles.x += k.drawPitch * down;
    }
    return pose;
}

}  // namespace game
