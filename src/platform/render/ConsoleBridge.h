#pragma once
// What the window adds to the console commands, and how a line typed into the
// debug console runs through the same table as a scenario script's lines.
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace render {

// Adds "screenshot FILE": writes the current frame as PNG. Headless runs draw it
// on SDL's offscreen driver; harmless to call twice.
void registerRenderConsoleCommands();

// Runs one console line against `engine` and returns what to show: printed
// values, "ok" for an action or a check that held, or what went wrong. Waits
// have no meaning in a live game and are refused.
std::string runConsoleLine(engine::Engine& engine, std::string_view line);

}  // namespace render
