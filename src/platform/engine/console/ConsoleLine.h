#pragma once
// A line typed into the debug console runs through the same command table as a
// scenario script's lines.
#include <string>
#include <string_view>

namespace engine {

class Engine;

// Runs one console line against `engine` and returns what to show: printed
// values, "ok" for an action or a check that held, or what went wrong. Waits
// have no meaning in a live game and are refused.
std::string runConsoleLine(Engine& engine, std::string_view line);

}  // namespace engine
