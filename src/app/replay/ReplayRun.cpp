/*
 * Connects recording and playback to a run through the RunWatcher hooks. For playback,
 * prepareReplay() loads the file and overwrites the run options, replaySave() builds the saved
 * keys, and playReplay() wraps a player around the engine made from them. For recording,
 * recordRun() wraps a recorder and feeds it the scenario's commands. Both watchers report a
 * problem as a non-empty string.
 */
#include "app/replay/ReplayRun.h"

#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"

#ifndef DEATHMODE_VERSION
#define DEATHMODE_VERSION "unknown"
#endif

namespace app {
namespace {

class Recording final : public RunWatcher {
  public:
    Recording(engine::Engine& engine, ReplayStart start, std::filesystem::path file)
        : recorder_(engine, std::move(start)), file_(std::move(file)) {}
    ReplayRecorder& recorder() { return recorder_; }

    std::string beforeFrame(engine::Engine&) override { return {}; }
    // The file is written only here, so a run that never reaches its end leaves no recording.
    std::string atEnd(engine::Engine& engine) override {
        const std::string error = writeReplayFile(file_, recorder_.finish(engine));
        return error.empty() ? std::string() : "deathmode: --record: " + error;
    }

  private:
    ReplayRecorder recorder_;
    std::filesystem::path file_;
};

class Playback final : public RunWatcher {
  public:
    Playback(engine::Engine& engine, Replay replay, const std::filesystem::path& file, std::ostream& out)
        : player_(engine, std::move(replay), file.string()), file_(file), out_(out) {}

    std::string beforeFrame(engine::Engine&) override {
        if (player_.beforeFrame()) return {};
        // Remembered so that atEnd() neither repeats the failure nor prints the success line.
        reported_ = true;
        return player_.failure();
    }
    std::string atEnd(engine::Engine&) override {
        if (reported_) return {};
        if (!player_.finish()) return player_.failure();
        const Replay& r = player_.replay();
        out_ << "replay " << file_.string() << ": " << r.frames << " frames as recorded, " << r.checks.size()
             << " state checks agree\n";
        return {};
    }

  private:
    ReplayPlayer player_;
    std::filesystem::path file_;
    std::ostream& out_;
    bool reported_ = false;
};

}  // namespace

// Needs options.replay to be set, and lets the ReplayError of a bad file through to the caller.
// The recorded values replace whatever the options held, because another seed, frame time or scene
// would play the same input out differently.
Replay prepareReplay(RunOptions& options) {
    Replay replay = readReplayFile(*options.replay);
    const ReplayStart& s = replay.start;
    options.headless = true;
    options.seed = s.seed;
    options.frameTime = s.frameTime;
    options.scene = s.scene;
    options.windowWidth = s.screenWidth;
    options.windowHeight = s.screenHeight;
    options.frames = replay.frames;
    return replay;
}

// Held in memory, so playback starts from the recorded keys and not from the player's own save.
// The stored type picks the setter, which keeps a float key a float.
std::unique_ptr<engine::Prefs> replaySave(const Replay& replay) {
    auto prefs = engine::Prefs::inMemory();
    for (const auto& [key, value] : replay.start.savedKeys) {
        if (value.type == engine::PrefType::Float)
            prefs->setFloat(key, value.asFloat());
        else
            prefs->setInt(key, value.asInt());
    }
    return prefs;
}

std::unique_ptr<RunWatcher> recordRun(engine::Engine& engine, const RunOptions& options, const std::string& scene,
                                      std::span<const char* const> args, ScenarioRunner* scenario,
                                      std::string& error) {
    const std::filesystem::path& file = *options.record;
    // Asked before the recorder exists, so a bad target is reported without tapping the hub or
    // playing a whole run that could not be saved.
    if (std::string problem = recordTargetProblem(file); !problem.empty()) {
        error = "--record " + file.string() + ": " + problem;
        return nullptr;
    }
    std::vector<std::string> words(args.begin(), args.end());
    // `scene` comes as its own argument and is what prepareReplay() later puts into the options;
    // the seed, frame time and window size are taken from the options as they stand.
    ReplayStart start{.version = DEATHMODE_VERSION,
                      .seed = options.seed,
                      .frameTime = options.frameTime,
                      .scene = scene,
                      .screenWidth = options.windowWidth,
                      .screenHeight = options.windowHeight,
                      .checkEvery = kReplayCheckEvery,
                      .commandLine = consoleLineOf("deathmode", words),
                      .savedKeys = {}};
    auto recording = std::make_unique<Recording>(engine, std::move(start), file);
    // The callback holds a reference into the recording. Returning the unique_ptr does not move
    // the object itself, but the scenario must not run commands once the watcher is destroyed.
    // Without a scenario no commands are noted, only input and checks.
    if (scenario)
        scenario->observeCommands([&recorder = recording->recorder()](const engine::ParsedCommand& command,
                                                                      const engine::CommandOutcome& outcome) {
            recorder.noteCommand(command, outcome);
        });
    return recording;
}

std::unique_ptr<RunWatcher> playReplay(engine::Engine& engine, Replay replay, const std::filesystem::path& file,
                                       std::ostream& out) {
    // Constructing the player can throw ReplayError for a command this build does not accept.
    // `out` is kept by reference and must outlive the watcher.
    return std::make_unique<Playback>(engine, std::move(replay), file, out);
}

}  // namespace app
