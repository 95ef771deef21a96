#pragma once
// Everything the layers register on a new engine before its first scene: component types
// (for scene files), console commands (for scripts and the in-game console) and engine systems.
// Each layer adds its one call here. The engine's own types and commands are in its tables
// from the start.
namespace engine {
class ComponentRegistry;
class ConsoleCommands;
class Engine;
}  // namespace engine

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry);
void registerAllConsoleCommands(engine::ConsoleCommands& commands);
// Systems of the layers (audio, physics, navigation, ...), added to a new engine.
void addLayerSystems(engine::Engine& engine);

}  // namespace app
