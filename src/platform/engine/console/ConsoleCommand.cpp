/*
 * Turns a typed line into a checked command and runs it. parseConsoleLine splits the line into
 * words, finds the command by the first one and converts the others by the command's argument
 * specs, looking up component names in the registry. Parsing reports bad input by throwing
 * DataError, while runConsoleCommand turns exceptions from the command into a failed outcome. The
 * parsed result points at the command in ConsoleCommands, so that table has to outlive it.
 */
#include "platform/engine/console/ConsoleCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

std::string singleQuoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

int parseInt(std::string_view word, std::string_view what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it can't use, so the end check is what refuses
    // "12x"; a number too large for int sets ec.
    if (ec != std::errc() || end != word.data() + word.size())
        throw DataError("",
                        "expected " + std::string(what) + " as a whole number, found " + singleQuoted(word));
    return value;
}

float parseFloat(std::string_view word, std::string_view what) {
    float value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also reads "inf" and "nan" as floats, which is why isfinite is needed.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        throw DataError("", "expected " + std::string(what) + " as a number, found " + singleQuoted(word));
    return value;
}

OperationAddress parseOperation(std::string_view word, const ComponentRegistry& registry) {
    OperationAddress address;
    address.text = std::string(word);
    // The split is at the first dot: "A.B.C" looks for operation "B.C" on component "A". A dot at
    // either end is refused, since one of the names would be empty.
    const auto dot = word.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == word.size())
        throw DataError("", "expected Component.Operation, found " + singleQuoted(word));
    const std::string_view type = word.substr(0, dot), operation = word.substr(dot + 1);
    address.component = registry.find(type);
    if (!address.component) throw DataError("", "no component type " + singleQuoted(type));
    address.operation = address.component->findOperation(operation);
    if (!address.operation)
        throw DataError("",
                        address.component->name + " has no bindable operation " + singleQuoted(operation));
    return address;
}

// Fills the text for every kind and, besides that, only the member that belongs to the spec's
// kind. Errors leave here without the command's name; parseConsoleLine adds it.
ConsoleArg parseArg(const ArgSpec& argSpec, std::string_view word, const ComponentRegistry& registry) {
    ConsoleArg arg;
    arg.text = std::string(word);
    switch (argSpec.kind) {
        case ArgKind::Word:
        case ArgKind::Rest:
            break;
        case ArgKind::Int:
            arg.integer = parseInt(word, argSpec.name);
            break;
        case ArgKind::Count:
            arg.integer = parseInt(word, argSpec.name);
            if (arg.integer < 0)
                throw DataError("", argSpec.name + " must not be negative, found " + singleQuoted(word));
            break;
        case ArgKind::Float:
            arg.number = parseFloat(word, argSpec.name);
            break;
        case ArgKind::Seconds:
            arg.number = parseFloat(word, argSpec.name);
            if (arg.number < 0)
                throw DataError("", argSpec.name + " must not be negative, found " + singleQuoted(word));
            break;
        case ArgKind::Bool:
            if (word != "true" && word != "false")
                throw DataError("",
                                "expected " + argSpec.name + " as true or false, found " + singleQuoted(word));
            arg.flag = word == "true";
            break;
        case ArgKind::Target:
            arg.target = parseObjectAddress(word, registry);
            break;
        case ArgKind::Field:
            arg.field = parseFieldAddress(word, registry);
            break;
        case ArgKind::Operation:
            arg.operation = parseOperation(word, registry);
            break;
    }
    return arg;
}

}  // namespace

std::string ConsoleCommand::usage() const {
    std::string out = name;
    // A required a and an optional b read as "name a [b]".
    for (const auto& a : args) out += a.optional ? " [" + a.name + "]" : " " + a.name;
    return out;
}

void ConsoleCommands::add(ConsoleCommand command) {
    // A command with a known name is replaced inside its existing object, so pointers from find()
    // stay valid but then see the new definition. Holding each command by unique_ptr keeps those
    // pointers good when the vector grows as well.
    for (auto& existing : commands_)
        if (existing->name == command.name) return void(*existing = std::move(command));
    commands_.push_back(std::make_unique<ConsoleCommand>(std::move(command)));
}

const ConsoleCommand* ConsoleCommands::find(std::string_view name) const {
    for (const auto& c : commands_)
        if (c->name == name) return c.get();
    return nullptr;
}

std::vector<const ConsoleCommand*> ConsoleCommands::all() const {
    std::vector<const ConsoleCommand*> out;
    for (const auto& c : commands_) out.push_back(c.get());
    // Sorts the copied pointers; commands_ itself stays in the order of registration.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::vector<std::string> splitConsoleLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n') {
            ++i;
            continue;
        }
        // Tested only where a word begins, so a#b is one word and a quoted "#b" is kept.
        if (line[i] == '#') break;
        std::string word;
        bool quoting = false;
        // Quotes switch blanks on and off as separators within a word and do not end it: ab"c d"e
        // becomes the single word abc de. A pair of quotes with nothing between them still yields
        // an empty word.
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (quoting) {
                // Inside quotes a backslash escapes only a quote or another backslash; before
                // anything else it is kept, so "a\n" stays a, backslash, n. Outside quotes it is
                // an ordinary character.
                if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[++i];
                } else if (c == '"') {
                    quoting = false;
                } else {
                    word += c;
                }
            } else if (c == '"') {
                quoting = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                break;
            } else {
                word += c;
            }
        }
        if (quoting) throw DataError("", "a quoted string is not closed");
        words.push_back(std::move(word));
    }
    return words;
}

bool parseConsoleLine(std::string_view line, ParsedCommand& out, const ConsoleCommands& commands,
                      const ComponentRegistry& registry) {
    const std::vector<std::string> words = splitConsoleLine(line);
    // A blank line or one with only a comment is no error: it returns false and leaves out
    // untouched.
    if (words.empty()) return false;
    const ConsoleCommand* command = commands.find(words[0]);
    if (!command) throw DataError("", "unknown command " + singleQuoted(words[0]));
    const std::string usage = "usage: " + command->usage();

    ConsoleArgs args;
    std::size_t next = 1;
    for (const ArgSpec& argSpec : command->args) {
        if (next >= words.size()) {
            // Stops at the first optional argument without a word, so args may hold fewer entries
            // than the command has specs. Optional arguments belong at the end of the list, as no
            // spec after this one is looked at.
            if (argSpec.optional) break;
            throw DataError(command->name, "missing " + argSpec.name + " (" + usage + ")");
        }
        std::string word = words[next++];
        // Takes all the words left, joined by single spaces: three blanks between two unquoted
        // words shrink to one, and quote marks are already gone. A Rest argument therefore has to
        // be the last.
        if (argSpec.kind == ArgKind::Rest)
            for (; next < words.size(); ++next) word += " " + words[next];
        try {
            args.push(parseArg(argSpec, word, registry));
        } catch (const DataError& e) {
            // Rethrown from the bare reason so that the message carries the command's name.
            throw DataError(command->name, e.reason());
        }
    }
    if (next < words.size())
        throw DataError(command->name, "unexpected " + singleQuoted(words[next]) + " (" + usage + ")");
    // Optional check across arguments, run once each has been converted on its own.
    if (command->validate) {
        try {
            command->validate(args);
        } catch (const DataError& e) {
            throw DataError(command->name, e.reason());
        }
    }
    // out is written only after every check has passed, so a line that throws leaves the caller's
    // previous command in place.
    out.command = command;
    out.args = std::move(args);
    return true;
}

// Needs a command that parseConsoleLine filled in, since the pointer is followed unchecked.
// Exceptions not derived from std::exception pass through to the caller.
CommandOutcome runConsoleCommand(const ParsedCommand& command, ConsoleContext& context) {
    try {
        return command.command->run(context, command.args);
    } catch (const DataError& e) {
        return CommandOutcome::failed(command.command->name + ": " + e.what());
    } catch (const std::exception& e) {
        return CommandOutcome::failed(command.command->name + ": " + e.what());
    }
}

}  // namespace engine
