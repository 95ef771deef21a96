#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers the components of how the game's characters look; harmless twice.
void registerLookComponents(engine::ComponentRegistry& registry);

}  // namespace game
