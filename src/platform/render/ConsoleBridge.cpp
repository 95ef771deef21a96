/*
 * Registers the screenshot command and runs typed console lines. A line is parsed into a command,
 * run with a context that collects its printed text, and its outcome is turned into the one string
 * to show.
 */
#include "platform/render/ConsoleBridge.h"

#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/render/FrontEnd.h"

namespace render {

void registerRenderConsoleCommands() {
    engine::ConsoleCommands::global().add(
        {"screenshot",
         {{"FILE", engine::ArgKind::Word}},
         "writes the current frame as a PNG file (offscreen when there is no window)",
         [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
             std::string error;
             FrontEnd* front = FrontEnd::ensure(c.engine, error);
             if (!front) return engine::CommandOutcome::failed("screenshot: " + error);
             if (!front->screenshot(a[0].text, error)) return engine::CommandOutcome::failed(error);
             return engine::CommandOutcome::done();
         }});
}

std::string runConsoleLine(engine::Engine& engine, std::string_view line) {
    engine::ParsedCommand command;
    try {
        // A line that parses to no command gives an empty answer, which is distinct from the "ok"
        // of a command that ran silently.
        if (!engine::parseConsoleLine(line, command)) return {};
    } catch (const engine::DataError& e) {
        return e.what();
    }
    std::string printed;
    // Joins separate prints with line breaks, so "a" then "b" becomes "a\nb" with none at the end.
    // It writes to the local string by reference, so the context must not outlive this call.
    engine::ConsoleContext context{engine, [&printed](std::string_view text) {
                                       if (!printed.empty()) printed += '\n';
                                       printed += text;
                                   }};
    const engine::CommandOutcome outcome = engine::runConsoleCommand(command, context);
    switch (outcome.kind) {
        // Text printed before the failure is dropped; only the message is returned.
        case engine::CommandOutcome::Kind::Failed:
            return "failed: " + outcome.message;
        case engine::CommandOutcome::Kind::RunFrames:
            return "waits only run in scripts; the game goes on";
        case engine::CommandOutcome::Kind::Quit:
            engine.app().quit();
            return "quitting";
        case engine::CommandOutcome::Kind::Passed:
        case engine::CommandOutcome::Kind::Done:
            break;
    }
    return printed.empty() ? "ok" : printed;
}

}  // namespace render
