#pragma once

namespace engine {
class ComponentRegistry;
}
namespace fps {

// Registers the package's component types with the engine's registry. Harmless to call twice.
void registerFpsComponents(engine::ComponentRegistry& registry);

}  // namespace fps
