#pragma once
// The components that say how the scene looks (shapes and the camera): scene data that the
// renderer reads, so that the game and a run without drawing need no renderer to hold them.

namespace engine {

// Registers MeshRenderer and Camera with the component registry; harmless twice.
void registerLookComponents();

}  // namespace engine
