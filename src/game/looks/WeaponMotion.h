#pragma once
// How the gun in view moves for what it does, as a pose from a few times and the gun's numbers
// (no state of its own, so any frame can be worked out alone):
//   - kick: a shot throws the gun back and its muzzle up at once, easing back to rest; a gun with
//     a harder recoil kicks further, up to a limit;
//   - reload: the gun dips and rolls over the reload and comes back, the magazine out in the
//     middle of it;
//   - draw: after a switch the gun rises from below over the gun's ready time.
// Units: metres in the gun's local space (+z along the barrel, y up), degrees with the engine's
// Euler convention (positive pitch turns the muzzle down), seconds.
#include "platform/engine/Math.h"

namespace game {

struct WeaponMotionSettings {
    float kickBackPerDegree = 0.012f;  // back per degree of the gun's view kick
    float maxKickBack = 0.07f;
    float kickPitchPerDegree = 2.5f;  // muzzle up per degree of view kick
    float maxKickPitch = 14;
    float kickDecay = 14;  // the kick falls to 1/e in 1/kickDecay seconds
    float reloadDip = 0.09f;
    float reloadRoll = 35;
    float reloadPitch = 12;  // muzzle up while rolled
    float magazineDrop = 0.14f;
    float drawDrop = 0.22f;
    float drawPitch = 35;  // muzzle down at the start of the draw
};

struct WeaponMotionState {
    float sinceShot = 1000;  // seconds since the last shot
    float recoilPitch = 0;   // the gun's view kick per shot, degrees
    bool reloading = false;
    float reloadProgress = 0;  // 0..1 through the reload
    float sinceSwitch = 1000;  // seconds since the gun came to hand
    float readyTime = 0;       // how long the draw takes
};

struct WeaponPose {
    engine::Vec3 offset{0};  // from the gun's rest position
    engine::Vec3 angles{0};  // pitch, yaw, roll from its rest turn
    float magazineDrop = 0;  // the magazine below its seat
};

WeaponPose weaponPose(const WeaponMotionState& state, const WeaponMotionSettings& settings = {});

}  // namespace game
