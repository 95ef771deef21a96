#pragma once
// Everything the layers register before a run: component types (for scene files),
// console commands (for scripts and the in-game console) and engine systems. Each
// layer adds its one call here.
namespace engine {
class Engine;
}

namespace app {

void registerAllComponents();
void registerAllConsoleCommands();
// Systems of the layers (audio, physics, navigation, ...), added to a new engine.
void addLayerSystems(engine::Engine& engine);

}  // namespace app
