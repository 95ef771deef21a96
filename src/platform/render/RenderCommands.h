#pragma once

namespace engine {
class ConsoleCommands;
}
namespace render {

// Adds "screenshot FILE" (writes the current frame as PNG; runs without a
// window draw it in an offscreen context) and "show-fps" (toggles the
// frame-timing line). Harmless to call twice.
void registerRenderConsoleCommands(engine::ConsoleCommands& commands);

}  // namespace render
