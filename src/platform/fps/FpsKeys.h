#pragma once
// The saved keys the package reads and writes by contract: the look's sensitivity and the
// mission counters that the damage and hit-box components raise. They are declared here, with
// the package, and the game's table of every saved key (SavedKeys.h) lists them from here, so
// the strings exist once and the package needs nothing of the game.
#include "platform/engine/SavedKey.h"

namespace fps::keys {

inline constexpr engine::FloatKey kSenstivity{"Senstivity", 3.f};  // look sensitivity of the player's view

// Mission counters; the mission controller zeroes them at its set-up.
inline constexpr engine::IntKey kKillCount{"KillCount", 0};            // NPC deaths in this mission
inline constexpr engine::IntKey kKillReward{"KillReward", 0};          // coins for kills (never created)
inline constexpr engine::IntKey kHeadshotReward{"HeadshotReward", 0};  // coins for head-shot kills
inline constexpr engine::IntKey kPlayerScore{"PlayerScore", 0};        // team deathmatch: green team
inline constexpr engine::IntKey kEnemyScore{"EnemyScore", 0};  // team deathmatch: red team (never created)

}  // namespace fps::keys
