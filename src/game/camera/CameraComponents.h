#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers the camera rig's component type with the engine's registry. Harmless to call twice.
void registerCameraComponents(engine::ComponentRegistry& registry);

}  // namespace game
