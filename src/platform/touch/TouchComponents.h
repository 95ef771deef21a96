#pragma once

namespace engine {
class ComponentRegistry;
}
namespace touch {

// Registers the on-screen controls' component types. Harmless to call twice.
void registerTouchComponents(engine::ComponentRegistry& registry);

}  // namespace touch
