#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers the start-up scene's and the main menu's components and their button operations.
// Registering twice is harmless.
void registerMenuComponents(engine::ComponentRegistry& registry);

}  // namespace game
