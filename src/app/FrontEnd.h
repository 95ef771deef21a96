#pragma once
// The frame loop of a run. Headless it steps fixed frames as fast as it can;
// with a window it also hands the window's input to the engine, draws,
// presents and keeps to real time (a scripted or autoplayed run still steps
// the fixed frame, paced to real time, so it plays as it does headless).
// Either way it writes the --screenshot once it is due and then ends the run.
//
//   auto front = FrontEnd::open(engine, options, error);  // nullptr: the run cannot go on
//   front->run(session);          // or, where something else drives the frames (a browser):
//   while (front->frame(session)) ...
#include <chrono>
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
    // Plays the session's frames until it is over, keeping to real time in a window.
    void run(Session& session);
    // One frame of the session; false once it is over.
    bool frame(Session& session);

  private:
    using Clock = std::chrono::steady_clock;

    FrontEnd(engine::Engine& engine, const RunOptions& options, std::unique_ptr<WindowView> view);
    // Writes the --screenshot once the run has gone --at seconds; true when it was taken (or failed).
    bool takeScreenshotWhenDue(Session& session);

    engine::Engine& engine_;
    const RunOptions& options_;
    std::unique_ptr<WindowView> view_;
    // A script or the bot counts in frames of the fixed step: in a window too, or a walk of
    // 60 frames would carry the player as far as 60 slow window frames take him, and what a
    // script checks would differ from its headless run.
    const bool fixedSteps_;
    Clock::time_point lastFrame_ = Clock::now();
};

}  // namespace app
