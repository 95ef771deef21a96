#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers PlayHints.
void registerHudComponents(engine::ComponentRegistry& registry);

}  // namespace game
