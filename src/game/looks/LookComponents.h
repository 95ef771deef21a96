#pragma once

namespace game {

// Registers the components of how the game's characters look; harmless twice.
void registerLookComponents();

}  // namespace game
