#pragma once
// The program `deathmode` as a function, so tests can run it whole; and one run of the game, for
// a program whose frames are driven from outside (a browser's page calls it once a frame).
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>

#include "app/CommandLine.h"
#include "platform/render/FontLookup.h"

namespace engine {
class ComponentRegistry;
class Engine;
}

namespace app {

// Component types beyond the game's, added to the run's engine before its first scene (a test's
// own stand-ins, named in its scene files).
using MoreComponentTypes = std::function<void(engine::ComponentRegistry&)>;

class FrontEnd;
class RunWatcher;
class Session;

// `args` without the program name. Prints to `out` (help, prints, the scenario
// summary) and `err` (errors); returns the exit status (Session.h).
// `stopSignal` is set from outside (a signal handler) to the signal that asks the run to end.
int runMain(std::span<const char* const> args, std::ostream& out, std::ostream& err,
            const std::atomic<int>* stopSignal = nullptr, const MoreComponentTypes& moreTypes = {});

// What the program around the game brings besides its command line.
struct RunTarget {
    // Off where there are none (a browser's page): scene loads, the save's writer and the ad
    // service then work on the main thread between frames.
    bool threads = true;
    // Called after each write of the save (PrefsOptions::written).
    std::function<void()> savesWritten;
    // The UI's font files, where the program packs its own (a browser's page); none: the
    // drawing finds them on the system.
    std::optional<render::FontFiles> fontFiles;
    // Types the run's engine knows beside the game's (runMain's moreTypes).
    MoreComponentTypes moreTypes;
};

// One run of the game from its set-up to its outcome.
class GameRun {
  public:
    // Sets up the run of `args`: null, with the exit status in `status`, when it ended before
    // its first frame (help, the version, a bad command line, a start that failed, said on `err`).
    static std::unique_ptr<GameRun> start(std::span<const char* const> args, std::ostream& out,
                                          std::ostream& err, const std::atomic<int>* stopSignal,
                                          const RunTarget& target, int& status);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Plays frames until the run is over, keeping to real time in a window.
    void play();
    // Plays one frame; false once the run is over. For a loop driven from outside, which keeps
    // the time itself.
    bool frame();
    // Saves, prints the outcome; the exit status.
    int finish();

    engine::Engine& engine() { return *engine_; }

  private:
    GameRun(std::ostream& out, std::ostream& err);
    // The exit status; session_ is set when the run can play.
    int setUp(std::span<const char* const> args, const std::atomic<int>* stopSignal, const RunTarget& target);

    std::ostream& out_;
    std::ostream& err_;
    RunOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<FrontEnd> frontEnd_;
    std::unique_ptr<RunWatcher> watcher_;
    std::unique_ptr<Session> session_;  // last: it plays with everything above
};

}  // namespace app
