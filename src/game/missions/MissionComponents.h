#pragma once

namespace game {

// Registers the game's component types, with the operations that scene buttons bind, with the
// engine's registry. Harmless to call twice.
void registerMissionComponents();

}  // namespace game
