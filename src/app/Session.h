#pragma once
// One run of the game, as the front end's frame loop sees it: before each frame
// it asks whether the run goes on (script, frame limit, quit, interrupt), after
// each frame it reports; finish() prints the outcome and gives the exit status.
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/autoplay/AutoplayRun.h"
#include "app/scenario/ScenarioRunner.h"

namespace engine {
class Engine;
}

namespace app {

// Exit statuses of `deathmode`.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // a failed check, a scene that did not load, a failed save
inline constexpr int kExitBadUsage = 2;  // bad arguments or a script that does not parse
// A run ended by a signal exits as shells report one, 128 + its number: SIGINT 130, SIGTERM 143.
// The terminal closing (SIGHUP) ends it as SIGTERM does, 143.
int exitStatusOfSignal(int signal);
// "interrupted", "terminated", "the terminal closed".
std::string whatSignalDid(int signal);

// Watches a run between frames besides a script: a recording being made, or one played back.
class RunWatcher {
  public:
    virtual ~RunWatcher() = default;
    // Before each frame; a message ends the run as failed.
    virtual std::string beforeFrame(engine::Engine& engine) = 0;
    // Once the run is over, before its outcome is printed; a message makes it a failure.
    virtual std::string atEnd(engine::Engine& engine) = 0;
};

class Session {
  public:
    // `stopSignal` is set from outside (by a signal handler, to its signal) to end the run
    // cleanly: the save is committed and folded all the same.
    Session(engine::Engine& engine, std::optional<long long> frameLimit,
            std::unique_ptr<ScenarioRunner> scenario, std::ostream& out, std::ostream& err,
            const std::atomic<int>* stopSignal = nullptr);

    engine::Engine& engine() { return engine_; }
    // The autoplay bot drives this run; its outcome line is the last line of the output.
    void setAutoplay(std::unique_ptr<AutoplayRun> autoplay) { autoplay_ = std::move(autoplay); }
    // At most one; it outlives the session's run.
    void watch(RunWatcher& watcher) { watcher_ = &watcher; }

    // False when the run is over.
    bool beforeFrame();
    void afterFrame();
    // Ends the run as failed (a screenshot that could not be written); `message` goes to stderr.
    void fail(std::string message) { stop(kExitFailed, std::move(message)); }
    // Saves, prints the outcome, returns the exit status.
    int finish();

  private:
    void stop(int status, std::string message = {});

    engine::Engine& engine_;
    std::optional<long long> frameLimit_;
    std::unique_ptr<ScenarioRunner> scenario_;
    std::unique_ptr<AutoplayRun> autoplay_;
    RunWatcher* watcher_ = nullptr;
    std::ostream& out_;
    std::ostream& err_;
    const std::atomic<int>* stopSignal_;
    long long framesRun_ = 0;
    bool over_ = false;
    int status_ = kExitOk;
    std::string message_;
};

}  // namespace app
