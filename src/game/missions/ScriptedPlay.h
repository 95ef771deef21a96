#pragma once
// Playing a mission the way the player would, without aiming: for the console's kill-npcs and
// damage-player commands, scenario scripts and tests.
#include <string>

namespace engine {
class Engine;
}

namespace game {

// `count` living NPCs of the active level die from the player's shots, enemies (agents not of
// the player's faction 1) before friends, in scene order; with `headShots` each is a head shot
// from 2 units away. Returns an empty string when done, else what stopped it (then
// no NPC was hit).
std::string killNpcs(engine::Engine& engine, int count, bool headShots);
// The player's character takes `amount` hit points. Empty when done, else why not.
std::string damagePlayer(engine::Engine& engine, float amount);

}  // namespace game
