#pragma once
// A recorded run: how it started, the player's input of every frame, the console commands that
// acted on the world between frames (a scenario's teleports, button presses, saved keys), and
// the state digests taken every few seconds and at the end.
//
// Frames are numbered as the engine's clock counts them: frame 1 is the first frame of the run.
// The input of frame N is the frame the input hub handed to the player's input component in
// frame N's input phase; a command of frame N ran before frame N; a check of frame N was taken
// in frame N's input phase (before the hub's frame was handed on), the last one after the final
// frame, numbered one past it.
//
// The file (ReplayFile.h) keeps all of this in a few kilobytes a minute: unchanged input frames
// are one run, and a digest that did not change since the last check is one byte.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/replay/StateHash.h"
#include "platform/engine/PrefsTypes.h"
#include "platform/touch/InputActions.h"

namespace engine {
struct ConsoleCommand;
}

namespace app {

struct ReplayStart {
    std::string version;  // of the build that recorded
    std::uint64_t seed = 0;
    float frameTime = 1.f / 60.f;  // seconds, fixed
    std::string scene;             // the scene the run started in
    int screenWidth = 1280, screenHeight = 720;  // the frame the UI was laid out in
    float checkEvery = 2;  // game-clock seconds (unscaled) between state checks
    std::string commandLine;  // how the run was started, for the reader
    std::vector<std::pair<std::string, engine::PrefValue>> savedKeys;  // the save at the start, sorted
};

// `frames` consecutive frames with the same input.
struct InputRun {
    touch::ActionFrame input;
    std::uint32_t frames = 0;
};

struct ReplayCommand {
    long long frame = 0;  // runs before this frame
    std::string line;     // a console line, as parseConsoleLine reads it
};

struct ReplayCheck {
    long long frame = 0;
    std::vector<ObjectDigest> objects;  // names and digests (no state texts in the file)
};

struct Replay {
    ReplayStart start;
    long long frames = 0;         // frames the run took
    std::vector<InputRun> input;  // covers frames 1..frames in order
    std::vector<ReplayCommand> commands;  // in the order they ran
    std::vector<ReplayCheck> checks;      // by frame

    // Appends one frame's input, extending the last run when it is the same, bit for bit.
    void addInput(const touch::ActionFrame& frame);
};

// Bit for bit, so that -0 and 0 differ as they may in what follows.
bool sameInput(const touch::ActionFrame& a, const touch::ActionFrame& b);

// Whether a recording holds this command when it ran: what acted on the world outside the
// player's controls. Not the controls themselves (the input frames carry what they did), waits
// (the frames are counted anyway), checks (they change nothing), quitting (the recording's
// length ends the run) and pictures (a file written outside the game). A replay that holds any
// other command is not a recording and is refused: played, its commands would act on the
// machine for whoever made the file.
bool isRecordedCommand(const engine::ConsoleCommand& command);

// The console line of a recorded command: words quoted where they need it.
std::string consoleLineOf(const std::string& name, const std::vector<std::string>& words);

}  // namespace app
