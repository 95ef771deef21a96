/*
 * Takes one typed line through parsing, running and reporting, and turns every outcome into text
 * to show.
 */
#include "platform/engine/console/ConsoleLine.h"

#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {

std::string runConsoleLine(Engine& engine, std::string_view line) {
    ParsedCommand command;
    try {
        // False means a blank or comment line, which shows nothing.
        if (!parseConsoleLine(line, command, engine.commands(), engine.components())) return {};
    } catch (const DataError& e) {
        return e.what();
    }
    std::string printed;
    // Printed lines are gathered by reference into printed, joined by newlines without a trailing
    // one.
    ConsoleContext context{engine, [&printed](std::string_view text) {
                               if (!printed.empty()) printed += '\n';
                               printed += text;
                           }};
    const CommandOutcome outcome = runConsoleCommand(command, context);
    switch (outcome.kind) {
        case CommandOutcome::Kind::Failed:
            return "failed: " + outcome.message;
        case CommandOutcome::Kind::RunFrames:
            return "waits only run in scripts; the game goes on";
        case CommandOutcome::Kind::Quit:
            // The Quit outcome is only a request, so the app is told here.
            engine.app().quit();
            return "quitting";
        case CommandOutcome::Kind::Passed:
        case CommandOutcome::Kind::Done:
            break;
    }
    // A command that printed nothing still gets an answer.
    return printed.empty() ? "ok" : printed;
}

}  // namespace engine
