#pragma once
// What --record and --replay add to a run of `deathmode`: the options and the save a replay
// needs, and the watchers that record a run or check one played back.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "app/replay/Replay.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace app {

class ScenarioRunner;

// Seconds of game time between two state checks of a recording.
inline constexpr float kReplayCheckEvery = 2;

// Reads options.replay and makes the options what the recording says (headless, seed, frame
// time, scene, screen size, length). Throws ReplayError when the file is not a good replay.
Replay prepareReplay(RunOptions& options);
// The save a replay starts from: the recorded keys, in memory, so the player's own save is
// never read or written.
std::unique_ptr<engine::Prefs> replaySave(const Replay& replay);

// Records the run into options.record from now on (call it before the first frame, with the
// start scene asked for). `args` is the command line, kept for the reader. A non-empty `error`
// (the file's folder does not exist, a device or a FIFO is in its place) means no recording.
std::unique_ptr<RunWatcher> recordRun(engine::Engine& engine, const RunOptions& options, const std::string& scene,
                                      std::span<const char* const> args, ScenarioRunner* scenario,
                                      std::string& error);
// Plays `replay` back into `engine`; the outcome line goes to `out`.
std::unique_ptr<RunWatcher> playReplay(engine::Engine& engine, Replay replay, const std::filesystem::path& file,
                                       std::ostream& out);

}  // namespace app
