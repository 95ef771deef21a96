/*
 * Steps a parsed script between frames: beforeFrame runs commands in order until one asks for
 * frames, fails, quits or no line is left. The state leaves Running once, for Passed or Failed,
 * and from then on beforeFrame and stopEarly do nothing.
 */
#include "app/scenario/ScenarioRunner.h"

#include "platform/engine/Engine.h"

namespace app {

using engine::CommandOutcome;

ScenarioRunner::ScenarioRunner(ScenarioScript script, std::function<void(std::string_view)> print)
    : script_(std::move(script)), print_(std::move(print)) {}

bool ScenarioRunner::beforeFrame(engine::Engine& engine) {
    if (state_ != State::Running) return false;
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    engine::ConsoleContext context{engine, print_};
    while (next_ < script_.lines().size()) {
        // next_ moves on before the command runs, so a line that waits is not run again when the
        // script resumes.
        const ScenarioLine& line = script_.lines()[next_++];
        const CommandOutcome outcome = engine::runConsoleCommand(line.command, context);
        if (observer_) observer_(line.command, outcome);
        switch (outcome.kind) {
            case CommandOutcome::Kind::Done:
                break;
            case CommandOutcome::Kind::Passed:
                ++checksPassed_;
                break;
            case CommandOutcome::Kind::Failed:
                fail(line.number, outcome.message);
                return false;
            case CommandOutcome::Kind::Quit:
                // Quitting counts as a pass, even with lines still to come.
                state_ = State::Passed;
                return false;
            case CommandOutcome::Kind::RunFrames:
                if (outcome.frames <= 0) break;
                // Returning true already lets one frame run, hence the minus one. A wait of 3
                // stores 2, the next two calls use those up, and the fourth runs the following
                // line.
                framesLeft_ = outcome.frames - 1;
                waitingLine_ = line.number;
                return true;
        }
    }
    state_ = State::Passed;
    return false;
}

void ScenarioRunner::stopEarly(std::string_view why) {
    if (state_ != State::Running) return;
    // A wait whose last frame has been granted no longer counts as waiting, so stopping then on
    // the script's final line is a pass.
    if (framesLeft_ > 0)
        fail(waitingLine_, std::string(why) + " while this line waited");
    else if (next_ < script_.lines().size())
        fail(script_.lines()[next_].number, std::string(why) + " before this line ran");
    else
        state_ = State::Passed;
}

void ScenarioRunner::fail(int line, std::string_view message) {
    state_ = State::Failed;
    failure_ = script_.fileName() + ":" + std::to_string(line) + ": " + std::string(message);
}

std::string ScenarioRunner::summary() const {
    const std::string checks = std::to_string(checksPassed_) + (checksPassed_ == 1 ? " check" : " checks");
    if (state_ == State::Failed) return "scenario: failed after " + checks + " passed";
    return "scenario: " + checks + " passed";
}

}  // namespace app
