#pragma once
// Plays a scenario script against a running engine, between frames: the front end
// asks before every frame, the runner runs the commands that are due and says
// whether a frame should run next. A wait of N frames lets N frames run.
#include <functional>
#include <string>
#include <string_view>

#include "app/scenario/ScenarioScript.h"

namespace engine {
class Engine;
}

namespace app {

class ScenarioRunner {
  public:
    enum class State { Running, Passed, Failed };

    // `print` gets the lines of print commands.
    ScenarioRunner(ScenarioScript script, std::function<void(std::string_view)> print);

    // Told of every command right after it ran (a recording keeps those that acted on the world).
    using CommandObserver = std::function<void(const engine::ParsedCommand&, const engine::CommandOutcome&)>;
    void observeCommands(CommandObserver observer) { observer_ = std::move(observer); }

    // Runs what is due; true when a frame should run before the next command.
    // False once the script is over (passed or failed).
    bool beforeFrame(engine::Engine& engine);
    // The run ends before the script did (the game quit, a frame limit): a failure
    // at the line that was waiting or next, unless nothing was left to run.
    void stopEarly(std::string_view why);

    State state() const { return state_; }
    int checksPassed() const { return checksPassed_; }
    // "FILE:LINE: expected ..., found ..." once failed.
    const std::string& failure() const { return failure_; }
    // "scenario: 14 checks passed"
    std::string summary() const;

  private:
    void fail(int line, std::string_view message);

    ScenarioScript script_;
    std::function<void(std::string_view)> print_;
    CommandObserver observer_;
    std::size_t next_ = 0;  // the next line to run
    int framesLeft_ = 0;    // of the current wait
    int waitingLine_ = 0;   // the line of the current wait
    int checksPassed_ = 0;
    State state_ = State::Running;
    std::string failure_;
};

}  // namespace app
