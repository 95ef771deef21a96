#pragma once

namespace game {

// Registers RandomSounds and Rotate.
void registerPropComponents();

}  // namespace game
