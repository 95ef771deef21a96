#include "app/scenario/ScenarioScript.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Engine.h"

namespace app {
namespace {

// The longest script in the repository is under 3 KiB; a limit keeps a runaway file (a log
// passed by mistake, a generated script) from taking the machine's memory before line 1 runs.
constexpr std::size_t kMaxScriptBytes = 1 << 20;
// Past this, the rest of the bad lines are only counted: one typo repeated by a generator
// should not bury the first message.
constexpr int kMaxReportedErrors = 20;

}  // namespace

ScenarioScript ScenarioScript::fromFile(const std::filesystem::path& path, const engine::Engine& engine) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ScenarioError(path.string() + ": is a folder, not a scenario script");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError(path.string() + ": cannot be read");
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throw ScenarioError(path.string() + ": cannot be read");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
        throw ScenarioError(path.string() + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                            " MiB; a scenario script is at most that");
    return fromText(path.string(), text, engine);
}

ScenarioScript ScenarioScript::fromText(std::string fileName, std::string_view text,
                                        const engine::Engine& engine) {
    ScenarioScript script;
    script.fileName_ = std::move(fileName);
    std::string errors;
    int errorCount = 0;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        ScenarioLine parsed;
        parsed.number = number;
        try {
            if (engine::parseConsoleLine(line, parsed.command, engine.commands(), engine.components()))
                script.lines_.push_back(std::move(parsed));
        } catch (const engine::DataError& e) {
            if (++errorCount <= kMaxReportedErrors)
                errors += script.fileName_ + ":" + std::to_string(number) + ": " + e.what() + "\n";
        }
    }
    if (errorCount > kMaxReportedErrors)
        errors += script.fileName_ + ": " + std::to_string(errorCount - kMaxReportedErrors) +
                  " more bad lines not shown\n";
    if (!errors.empty()) {
        errors.pop_back();
        throw ScenarioError(errors);
    }
    return script;
}

}  // namespace app
