#pragma once
// A scenario script: one console command per line, '#' comments, "quoted" words
// with spaces. Every line is parsed and checked before the run starts, so a typo
// in line 40 is found before the 39 lines above it have played.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/console/ConsoleCommand.h"

namespace engine {
class Engine;
}

namespace app {

// A script that cannot run: every bad line, "FILE:LINE: reason", one per line.
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScenarioLine {
    int number = 0;  // from 1
    engine::ParsedCommand command;
};

class ScenarioScript {
  public:
    // Lines are checked against `engine`'s commands and component types; the script holds
    // references into those tables, so the engine outlives it.
    static ScenarioScript fromFile(const std::filesystem::path& path, const engine::Engine& engine);
    // `fileName` names the script in messages.
    static ScenarioScript fromText(std::string fileName, std::string_view text, const engine::Engine& engine);

    const std::string& fileName() const { return fileName_; }
    const std::vector<ScenarioLine>& lines() const { return lines_; }

  private:
    std::string fileName_;
    std::vector<ScenarioLine> lines_;
};

}  // namespace app
