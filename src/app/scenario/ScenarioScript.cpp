#include "app/scenario/ScenarioScript.h"

#include <fstream>
#include <sstream>

namespace app {

ScenarioScript ScenarioScript::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return fromText(path.string(), text.str());
}

ScenarioScript ScenarioScript::fromText(std::string fileName, std::string_view text) {
    ScenarioScript script;
    script.fileName_ = std::move(fileName);
    std::string errors;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        ScenarioLine parsed;
        parsed.number = number;
        try {
            if (engine::parseConsoleLine(line, parsed.command)) script.lines_.push_back(std::move(parsed));
        } catch (const engine::DataError& e) {
            errors += script.fileName_ + ":" + std::to_string(number) + ": " + e.what() + "\n";
        }
    }
    if (!errors.empty()) {
        errors.pop_back();
        throw ScenarioError(errors);
    }
    return script;
}

}  // namespace app
