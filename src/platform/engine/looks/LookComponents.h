#pragma once
// The components that say how the scene looks (shapes and the camera): scene data that the
// renderer reads, so that the game and a run without drawing need no renderer to hold them.

namespace engine {

class ComponentRegistry;

// Registers MeshRenderer and Camera; every engine's table starts with them.
void registerLookComponents(ComponentRegistry& registry);

}  // namespace engine
