#pragma once

namespace render {

// Adds "screenshot FILE": writes the current frame as PNG. Runs without a
// window draw it in an offscreen context; harmless to call twice.
void registerRenderConsoleCommands();

}  // namespace render
