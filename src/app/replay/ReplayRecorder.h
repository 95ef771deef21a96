#pragma once
// Records a run as it is played: the input hub's frame as it goes to the player's input
// component (so scripted, bot and keyboard play record alike), the console commands that
// acted on the world between frames, and the state digest every `checkEvery` seconds.
//
//   ReplayRecorder recorder(engine, start);   // before the first frame; taps the input hub
//   ... frames; scenario commands go to noteCommand() ...
//   writeReplayFile(path, recorder.finish(engine));
//
// Start it before the run's first frame, with the save as the run will find it: the saved keys
// are read from the engine's store when it is made.
#include "app/replay/Replay.h"
#include "platform/touch/InputHub.h"

namespace engine {
class Engine;
struct ParsedCommand;
struct CommandOutcome;
}  // namespace engine

namespace app {

class ReplayRecorder final : public touch::FrameTap {
  public:
    // Fills start.savedKeys from the engine's store. Throws std::logic_error when the engine has
    // no input hub or one already tapped.
    ReplayRecorder(engine::Engine& engine, ReplayStart start);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // A console command that ran before the coming frame. Kept when it acted on the world
    // outside the player's controls (those are in the input frames already).
    void noteCommand(const engine::ParsedCommand& command, const engine::CommandOutcome& outcome);

    // After the last frame: takes the final check, lets go of the hub, gives the recording.
    const Replay& finish(engine::Engine& engine);

    void tapFrame(engine::Engine& engine, touch::ActionFrame& frame) override;

  private:
    long long frameNow(const engine::Engine& engine) const;

    engine::Engine& engine_;
    Replay replay_;
    long long firstFrame_;    // the clock's count before the run's first frame
    long long checkFrames_;   // frames between checks
    bool finished_ = false;
};

// The frames between two checks for a run of `frameTime` seconds a frame.
long long checkIntervalFrames(const ReplayStart& start);

}  // namespace app
