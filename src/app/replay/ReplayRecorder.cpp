/*
 * Builds a Replay while the engine runs: the constructor stores the start state and taps the input
 * hub, tapFrame() adds each frame's input and the periodic digests, and noteCommand() adds
 * commands between frames. finish() closes the recording, after which further input and commands
 * are ignored.
 */
#include "app/replay/ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/console/ConsoleCommand.h"

namespace app {
namespace {

touch::InputHub& hubOf(engine::Engine& engine) {
    touch::InputHub* hub = touch::InputHub::of(engine);
    if (!hub) throw std::logic_error("a replay needs the engine's input hub");
    if (hub->tap()) throw std::logic_error("the input hub is already tapped (a second recorder or player)");
    return *hub;
}

}  // namespace

long long checkIntervalFrames(const ReplayStart& start) {
    // A check every 1 s at 1/60 s a frame gives 60. Frames of 4 s give 0.25, which rounds to 0;
    // the floor of 1 keeps the modulo in tapFrame() from dividing by zero.
    return std::max(1LL, std::llround(static_cast<double>(start.checkEvery) / start.frameTime));
}

ReplayRecorder::ReplayRecorder(engine::Engine& engine, ReplayStart start)
    : engine_(engine), firstFrame_(engine.clock().frameCount()), checkFrames_(checkIntervalFrames(start)) {
    // Moved only here, since the initializer of checkFrames_ still reads `start`.
    replay_.start = std::move(start);
    const engine::Prefs& prefs = engine.prefs();
    for (const std::string& key : prefs.keys()) replay_.start.savedKeys.emplace_back(key, *prefs.value(key));
    hubOf(engine).setTap(this);
}

ReplayRecorder::~ReplayRecorder() {
    if (touch::InputHub* hub = touch::InputHub::of(engine_); hub && hub->tap() == this) hub->setTap(nullptr);
}

long long ReplayRecorder::frameNow(const engine::Engine& engine) const {
    return engine.clock().frameCount() - firstFrame_;
}

void ReplayRecorder::noteCommand(const engine::ParsedCommand& command, const engine::CommandOutcome& outcome) {
    // Checks that held changed nothing; a failed command did nothing. A load runs a frame too.
    using Kind = engine::CommandOutcome::Kind;
    if (finished_ || !command.command || (outcome.kind != Kind::Done && outcome.kind != Kind::RunFrames)) return;
    if (!isRecordedCommand(*command.command)) return;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < command.args.size(); ++i) words.push_back(command.args[i].text);
    // A command run after 10 frames is stored for frame 11, the number the player passes when it
    // is about to play that frame. The line is rebuilt from the parsed words, so it must parse
    // again on playback.
    replay_.commands.push_back({frameNow(engine_) + 1, consoleLineOf(command.command->name, words)});
}

void ReplayRecorder::tapFrame(engine::Engine& engine, touch::ActionFrame& frame) {
    if (finished_) return;
    const long long now = frameNow(engine);
    if (now % checkFrames_ == 0) replay_.checks.push_back({now, StateHash::of(engine).objects});
    replay_.addInput(frame);
}

const Replay& ReplayRecorder::finish(engine::Engine& engine) {
    // A second call returns the same recording without adding another closing check.
    if (finished_) return replay_;
    finished_ = true;
    if (touch::InputHub* hub = touch::InputHub::of(engine); hub && hub->tap() == this) hub->setTap(nullptr);
    // One past the last frame, so it stays apart from a periodic check: 120 frames checked every
    // 60 give 60, 120 and 121.
    replay_.checks.push_back({replay_.frames + 1, StateHash::of(engine).objects});
    // The texts are for messages in the run that took them; the file keeps names and digests.
    for (ReplayCheck& check : replay_.checks)
        for (ObjectDigest& o : check.objects) o.state.clear();
    return replay_;
}

}  // namespace app
