#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers RandomSounds and Rotate.
void registerPropComponents(engine::ComponentRegistry& registry);

}  // namespace game
