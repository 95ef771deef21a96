#pragma once
// Plays a recording back into a fresh engine: before each frame it runs the commands recorded
// for it, in the input phase it hands the recorded frame to the player's input component in
// place of whatever the sources gave, and at each recorded check it compares the state digest.
// The first difference ends the replay with the frame and the first object that differ.
//
//   ReplayPlayer player(engine, std::move(replay), "mission.dmr");  // taps the input hub
//   while (frames left) { if (!player.beforeFrame()) break; engine.step(); }
//   player.finish();  // the check after the last frame
//   player.failure()  // empty when the run went as recorded
//
// The engine must be set up as the recording says (seed, frame time, saved keys, start scene):
// replayRunOptions() and the replay's saved keys give what it needs.
#include <string>

#include "app/replay/Replay.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/touch/InputHub.h"

namespace app {

class ReplayPlayer final : public touch::FrameTap {
  public:
    // Throws ReplayError when a recorded command does not read in this build or is not one that
    // a recording holds (isRecordedCommand).
    ReplayPlayer(engine::Engine& engine, Replay replay, std::string fileName);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Runs the commands of the coming frame. False once the replay has gone another way.
    bool beforeFrame();
    // After the last frame: the closing check. False when the replay went another way.
    bool finish();
    // Why the replay failed, naming the frame and the object; empty while it has not.
    const std::string& failure() const { return failure_; }
    long long framesPlayed() const;
    const Replay& replay() const { return replay_; }

    void tapFrame(engine::Engine& engine, touch::ActionFrame& frame) override;

  private:
    void runCommandsOf(long long coming);
    void check(long long frame);
    void fail(long long frame, const std::string& what);

    engine::Engine& engine_;
    Replay replay_;
    std::string fileName_;
    std::vector<engine::ParsedCommand> commands_;  // parsed once, as replay_.commands
    long long firstFrame_;
    std::size_t nextCommand_ = 0;
    std::size_t nextCheck_ = 0;
    std::size_t run_ = 0;           // the input run of the coming frame
    std::uint32_t usedOfRun_ = 0;   // its frames already handed over
    std::string failure_;
};

}  // namespace app
