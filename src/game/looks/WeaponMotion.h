#pragma once
// How the gun in view moves for what it does, as a pose from a few times and the gun's numbers
// (no state of its own, so any frame can be worked out alone):
//   - kick: a shot throws the gun back and its muzzle up at once, easing back to rest; a gun with
//     a harder recoil kicks further, up to a limit;
//   - reload: the gun dips and rolls over the reload and comes back, the magazine out in the
//     middle of it;
//   - draw: after a switch the gun rises from below over the gun's ready time;
//   - walking: the gun swings side to side once a stride pair and dips at each step, more the
//     faster he goes; standing or in the air it is still.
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
    float drawPitch = 35;           // muzzle down at the start of the draw
    float strideSwing = 0.012f;     // sideways at walking speed, each way
    float strideDip = 0.008f;       // down at each step, at walking speed
    float stridesPerMetre = 0.35f;  // stride pairs per metre walked
};

struct WeaponMotionState {
    float sinceShot = 1000;  // seconds since the last shot
    float recoilPitch = 0;   // the gun's view kick per shot, degrees
    bool reloading = false;
    float reloadProgress = 0;  // 0..1 through the reload
    float sinceSwitch = 1000;  // seconds since the gun came to hand
    float readyTime = 0;       // how long the draw takes
    float speed = 0;           // over the ground, metres per second (0 in the air)
    float walkSpeed = 4.5f;    // the body's walking speed, where the stride swing is full
    float walked = 0;          // metres walked so far: where in the stride he is
};

struct WeaponPose {
    engine::Vec3 offset{0};  // from the gun's rest position
    engine::Vec3 angles{0};  // pitch, yaw, roll from its rest turn
    float magazineDrop = 0;  // the magazine below its seat
};

WeaponPose weaponPose(const WeaponMotionState& state, const WeaponMotionSettings& settings = {});

}  // namespace game
