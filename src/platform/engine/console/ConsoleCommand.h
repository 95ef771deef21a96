#pragma once
// The debug console's commands, shared by scenario scripts and the in-game console.
// A command is one table entry: its name, its arguments and what it does. Each engine keeps
// its table (Engine::commands()), made with the engine's own commands in it; layers add
// their own from their register function:
//
//   commands.add({
//       "kill-npcs", {{"COUNT", engine::ArgKind::Count, true}}, "kills NPCs (all without COUNT)",
//       [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
//           ...;
//           return engine::CommandOutcome::done();
//       }});
//
// Arguments are checked when a line is parsed (before a script runs), so `run`
// gets well-formed values: numbers parsed, targets and fields syntactically valid
// with their component types and fields known. Commands run between frames.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/console/ObjectAddress.h"

namespace engine {

class Engine;

enum class ArgKind {
    Word,       // any word or quoted string
    Int,        // 32-bit integer
    Count,      // integer >= 0
    Float,      // number
    Seconds,    // number >= 0
    Bool,       // true or false
    Target,     // an object: path or Component.field[i]/child (ObjectAddress.h)
    Field,      // Component.field[i]
    Operation,  // Component.Operation, a bindable operation
    Rest,       // the rest of the line, words joined by one space
};

struct ArgSpec {
    std::string name;  // for usage lines: "SECONDS"
    ArgKind kind = ArgKind::Word;
    bool optional = false;  // only trailing arguments may be optional
};

struct OperationAddress {
    std::string text;
    const ComponentType* component = nullptr;
    const BindableOperation* operation = nullptr;
};

// One parsed argument; the member that matches its kind is set.
struct ConsoleArg {
    std::string text;  // as written (Rest: the joined words)
    int integer = 0;
    float number = 0;
    bool flag = false;
    ObjectAddress target;
    FieldAddress field;
    OperationAddress operation;
};

class ConsoleArgs {
  public:
    std::size_t size() const { return args_.size(); }
    bool has(std::size_t i) const { return i < args_.size(); }
    const ConsoleArg& operator[](std::size_t i) const { return args_.at(i); }
    void push(ConsoleArg arg) { args_.push_back(std::move(arg)); }

  private:
    std::vector<ConsoleArg> args_;
};

// What a command runs against.
struct ConsoleContext {
    Engine& engine;
    // Receives the lines of print commands, "print: VALUE".
    std::function<void(std::string_view)> print;
};

struct CommandOutcome {
    enum class Kind {
        Done,       // an action that worked
        Passed,     // a check that held
        Failed,     // a check or an action that did not; `message` says what
        RunFrames,  // run `frames` frames before the next command
        Quit,       // end the run
    };
    Kind kind = Kind::Done;
    int frames = 0;
    std::string message;

    static CommandOutcome done() { return {}; }
    static CommandOutcome passed() { return {Kind::Passed}; }
    static CommandOutcome failed(std::string message) { return {Kind::Failed, 0, std::move(message)}; }
    // "expected X, found Y", the form every failed check reports.
    static CommandOutcome expected(std::string_view what, std::string_view found) {
        return failed("expected " + std::string(what) + ", found " + std::string(found));
    }
    static CommandOutcome runFrames(int frames) { return {Kind::RunFrames, frames}; }
    static CommandOutcome quit() { return {Kind::Quit}; }
};

struct ConsoleCommand {
    std::string name;
    std::vector<ArgSpec> args;
    std::string help;
    std::function<CommandOutcome(ConsoleContext&, const ConsoleArgs&)> run;
    // Checks across arguments at parse time; throws DataError. Optional.
    std::function<void(const ConsoleArgs&)> validate;

    // "wait SECONDS", "click-bound OPERATION [ARG]".
    std::string usage() const;
};

class ConsoleCommands {
  public:
    // What a command keeps of a run lives on the engine it runs against (Engine::runState).
    // Adds a command, replacing one of the same name (registering twice is harmless).
    void add(ConsoleCommand command);
    const ConsoleCommand* find(std::string_view name) const;
    // Every command, sorted by name (for help).
    std::vector<const ConsoleCommand*> all() const;

  private:
    std::vector<std::unique_ptr<ConsoleCommand>> commands_;
};

struct ParsedCommand {
    const ConsoleCommand* command = nullptr;
    ConsoleArgs args;
};

// One console line: words separated by blanks, "double quotes" around words with
// spaces (\" and \\ inside), '#' at the start of a word begins a comment. Returns
// no command for a blank or comment line; throws DataError for a bad line.
std::vector<std::string> splitConsoleLine(std::string_view line);
bool parseConsoleLine(std::string_view line, ParsedCommand& out, const ConsoleCommands& commands,
                      const ComponentRegistry& registry);

// Runs a parsed command. Bad data met at run time (a field value that does not
// read) comes back as a failure, never as an exception.
CommandOutcome runConsoleCommand(const ParsedCommand& command, ConsoleContext& context);

// The engine's own commands: waits, clicks, sliders, keys, checks, prints, scenes, log, quit.
// Every engine's table starts with them.
void registerConsoleCommands(ConsoleCommands& commands);

}  // namespace engine
