#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers the game's component types, with the operations that scene buttons bind, with the
// engine's registry. Harmless to call twice.
void registerMissionComponents(engine::ComponentRegistry& registry);

}  // namespace game
