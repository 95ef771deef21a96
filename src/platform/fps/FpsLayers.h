#pragma once
// The layers the package's queries use, from the engine's named table.
#include "platform/engine/LayerNames.h"
#include "platform/physics/Layers.h"

namespace fps {

inline constexpr int kPlayerLayer = engine::layers::kPlayer.index;   // the player's capsule and lean collider
inline constexpr int kNpcHitLayer = engine::layers::kHitBoxes.index;  // the NPCs' hit boxes; auto-fire aims here

// What the player's shots and aim ray stop at: the level and every NPC, never the player himself
// nor the screen's widgets.
inline constexpr physics::LayerMask kPlayerShotMask =
    physics::kAllLayers & ~physics::layerBit(kPlayerLayer) & ~physics::layerBit(engine::layers::kUI.index);

}  // namespace fps
