/*
 * Makes the HUD's hint component known to the engine's registry by name.
 */
#include "game/hud/HudComponents.h"

#include "game/hud/PlayHints.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerHudComponents(engine::ComponentRegistry& registry) {
    registry.add<PlayHints>("PlayHints");
}

}  // namespace game
