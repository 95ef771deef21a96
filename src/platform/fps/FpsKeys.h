#pragma once
// The saved keys the package reads and writes by contract: the look's sensitivity, the gun
// choice and the bought guns that the weapon inventory reads, the auto-fire switch that the
// player character reads and writes, and the mission counters that the damage and hit-box
// components raise. They are declared here, with
// the package, and the game's table of every saved key (SavedKeys.h) lists them from here, so
// the strings exist once and the package needs nothing of the game.
#include <array>

#include "platform/engine/SavedKey.h"

namespace fps::keys {

inline constexpr engine::FloatKey kSenstivity{"Senstivity", 3.f};  // look sensitivity of the player's view
inline constexpr engine::IntKey kAutoFire{"AutoFire", 0};  // 1: the weapon fires by itself on an enemy

// Guns.
inline constexpr engine::IntKey kGunSelect{"GunSelect", 0};  // index of the gun chosen for play
// 1 = gun k is owned. Only "BoughtGun0" is ever created (set to 1 by the main menu).
inline constexpr std::array<engine::IntKey, 13> kBoughtGun{{
    {"BoughtGun0", 1},
    {"BoughtGun1", 0},
    {"BoughtGun2", 0},
    {"BoughtGun3", 0},
    {"BoughtGun4", 0},
    {"BoughtGun5", 0},
    {"BoughtGun6", 0},
    {"BoughtGun7", 0},
    {"BoughtGun8", 0},
    {"BoughtGun9", 0},
    {"BoughtGun10", 0},
    {"BoughtGun11", 0},
    {"BoughtGun12", 0},
}};

// Mission counters; the mission controller zeroes them at its set-up.
inline constexpr engine::IntKey kKillCount{"KillCount", 0};            // NPC deaths in this mission
inline constexpr engine::IntKey kKillReward{"KillReward", 0};          // coins for kills (never created)
inline constexpr engine::IntKey kHeadshotReward{"HeadshotReward", 0};  // coins for head-shot kills
inline constexpr engine::IntKey kPlayerScore{"PlayerScore", 0};        // team deathmatch: green team
inline constexpr engine::IntKey kEnemyScore{"EnemyScore", 0};  // team deathmatch: red team (never created)

}  // namespace fps::keys
