#pragma once
// The frame loop of a run. Headless it steps fixed frames as fast as it can;
// with a window it also hands the window's input to the engine, draws,
// presents and keeps to real time (a scripted or autoplayed run still steps
// the fixed frame, paced to real time, so it plays as it does headless).
// Either way it writes the --screenshot once it is due and then ends the run.
//
//   auto front = FrontEnd::open(engine, options, error);  // nullptr: the run cannot go on
//   front->run(session);
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/WindowView.h"

namespace engine {
class Engine;
}

namespace app {

class Session;

class FrontEnd {
  public:
    // A window unless the options say --headless, or the build or the machine
    // has none (the log then says why and a run that plays by itself goes on
    // headless). A --screenshot without a window draws offscreen. nullptr with
    // `error` when the run cannot go on as asked: a window that cannot draw (no
    // usable font), no window for a run that a player was to play, or no
    // offscreen drawing for the --screenshot.
    static std::unique_ptr<FrontEnd> open(engine::Engine& engine, const RunOptions& options,
                                          std::string& error);
    ~FrontEnd();

    bool windowed() const { return view_ != nullptr; }
    void run(Session& session);

  private:
    FrontEnd(engine::Engine& engine, const RunOptions& options, std::unique_ptr<WindowView> view);
    // Writes the --screenshot once the run has gone --at seconds; true when it was taken (or failed).
    bool takeScreenshotWhenDue(Session& session);

    engine::Engine& engine_;
    const RunOptions& options_;
    std::unique_ptr<WindowView> view_;
};

// Whether there is a display to open a window on.
bool hasDisplay();

}  // namespace app
