/*
 * Drives an engine through a recorded run and stops at the first divergence. Construction parses
 * the commands and taps the input hub; after that beforeFrame() runs the commands that are due,
 * and tapFrame() compares the state and then swaps in the recorded input. Separate cursors into
 * the commands, checks and input runs only move forward, so commands and checks have to be in
 * frame order. Failed commands and differing states both go through fail(), whose text makes
 * beforeFrame() and finish() return false.
 */
#include "app/replay/ReplayPlayer.h"

#include <cstdio>

#include "app/replay/ReplayFile.h"
#include "platform/engine/Engine.h"

#ifndef DEATHMODE_VERSION
// The code that stamps new recordings falls back to the same word; if the two differed, fail()
// would add its version note between identical builds.
#define DEATHMODE_VERSION "unknown"
#endif

namespace app {
namespace {

touch::InputHub& hubOf(engine::Engine& engine) {
    touch::InputHub* hub = touch::InputHub::of(engine);
    if (!hub) throw std::logic_error("a replay needs the engine's input hub");
    if (hub->tap()) throw std::logic_error("the input hub is already tapped (a second recorder or player)");
    return *hub;
}

// The first object whose name or digest differs; "" when the lists agree.
std::string firstDifference(const std::vector<ObjectDigest>& recorded, const std::vector<ObjectDigest>& now) {
    auto findIn = [](const std::vector<ObjectDigest>& list, std::size_t from, const std::string& name) {
        for (std::size_t i = from; i < list.size(); ++i)
            if (list[i].name == name) return true;
        return false;
    };
    // With A, B, C recorded and A, C now, index 1 pairs B with C; B is not in the rest of the
    // current list, so B is reported as gone. With the lists swapped, C is found further on, so B
    // is reported as new.
    for (std::size_t i = 0; i < recorded.size() || i < now.size(); ++i) {
        if (i >= now.size()) return "\"" + recorded[i].name + "\" was recorded but is not in the game";
        if (i >= recorded.size()) return "\"" + now[i].name + "\" is in the game but was not recorded";
        const ObjectDigest& r = recorded[i];
        const ObjectDigest& n = now[i];
        if (r.name == n.name) {
            if (r.digest != n.digest) return "\"" + n.name + "\" differs: it is " + n.state + " now";
            continue;
        }
        if (findIn(now, i, r.name)) return "\"" + n.name + "\" is in the game but was not recorded";
        return "\"" + r.name + "\" was recorded but is not in the game";
    }
    return {};
}

}  // namespace

ReplayPlayer::ReplayPlayer(engine::Engine& engine, Replay replay, std::string fileName)
    : engine_(engine),
      replay_(std::move(replay)),
      fileName_(std::move(fileName)),
      firstFrame_(engine.clock().frameCount()) {
    // Parsing everything up front makes a bad command throw here, not midway through the run. Each
    // parsed entry keeps the index of its recorded line, which runCommandsOf() relies on.
    for (const ReplayCommand& c : replay_.commands) {
        engine::ParsedCommand parsed;
        bool read = false;
        std::string why;
        try {
            read = engine::parseConsoleLine(c.line, parsed, engine.commands(), engine.components());
        } catch (const std::exception& e) {
            why = std::string(": ") + e.what();
        }
        if (!read)
            throw ReplayError("replay " + fileName_ + ": the command of frame " + std::to_string(c.frame) + " '" +
                              c.line + "' does not read in this build" + why);
        if (!isRecordedCommand(*parsed.command))
            throw ReplayError("replay " + fileName_ + ": the command of frame " + std::to_string(c.frame) +
                              " '" + c.line +
                              "' is not one a recording holds; the file was not made by --record");
        commands_.push_back(std::move(parsed));
    }
    // Tapped last: a throw above skips the destructor, which would leave the hub pointing at a
    // dead player.
    hubOf(engine).setTap(this);
}

ReplayPlayer::~ReplayPlayer() {
    if (touch::InputHub* hub = touch::InputHub::of(engine_); hub && hub->tap() == this) hub->setTap(nullptr);
}

long long ReplayPlayer::framesPlayed() const {
    return engine_.clock().frameCount() - firstFrame_;
}

void ReplayPlayer::fail(long long frame, const std::string& what) {
    // The first failure stays, since later differences may only follow from it.
    if (!failure_.empty()) return;
    char seconds[32];
    // Frame 61 at 1/60 s a frame prints 1.00 s, as 60 frames came before it.
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(frame - 1) * replay_.start.frameTime);
    failure_ = "replay " + fileName_ + ": the game went another way by frame " + std::to_string(frame) + " (" +
               seconds + " s): " + what;
    if (replay_.start.version != DEATHMODE_VERSION)
        failure_ += " (recorded by deathmode " + replay_.start.version + ", this is " + DEATHMODE_VERSION + ")";
}

bool ReplayPlayer::beforeFrame() {
    runCommandsOf(framesPlayed() + 1);
    return failure_.empty();
}

void ReplayPlayer::runCommandsOf(long long coming) {
    if (!failure_.empty()) return;
    engine::ConsoleContext context{engine_, [](std::string_view) {}};
    // With commands at frames 1, 1 and 5, the first two run in order before frame 1 and the third
    // waits until `coming` is 5.
    for (; failure_.empty() && nextCommand_ < commands_.size() && replay_.commands[nextCommand_].frame <= coming;
         ++nextCommand_) {
        const engine::CommandOutcome outcome = engine::runConsoleCommand(commands_[nextCommand_], context);
        if (outcome.kind == engine::CommandOutcome::Kind::Failed)
            fail(coming, "the recorded command '" + replay_.commands[nextCommand_].line + "' failed: " + outcome.message);
    }
}

void ReplayPlayer::check(long long frame) {
    for (; nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame <= frame; ++nextCheck_) {
        const ReplayCheck& recorded = replay_.checks[nextCheck_];
        if (recorded.frame != frame) continue;  // a frame this replay never reached
        const StateDigest now = StateHash::of(engine_);
        if (const std::string difference = firstDifference(recorded.objects, now.objects); !difference.empty())
            fail(frame, difference);
    }
}

void ReplayPlayer::tapFrame(engine::Engine&, touch::ActionFrame& frame) {
    const long long now = framesPlayed();
    // Compared before the input is replaced, because the recorder takes its digest ahead of
    // storing the frame's input.
    check(now);
    // With runs of 3 and 2 frames, the fourth call finds 3 used and moves to the second run. The
    // loop also passes over runs of zero frames.
    while (run_ < replay_.input.size() && usedOfRun_ >= replay_.input[run_].frames) {
        ++run_;
        usedOfRun_ = 0;
    }
    if (run_ >= replay_.input.size()) return;  // past the recording: the sources' own frame
    frame = replay_.input[run_].input;
    ++usedOfRun_;
}

bool ReplayPlayer::finish() {
    if (touch::InputHub* hub = touch::InputHub::of(engine_); hub && hub->tap() == this) hub->setTap(nullptr);
    if (!failure_.empty()) return false;
    // A run stopped early, say after 120 of 300 frames, fails as frame 121 instead of passing on
    // the checks it happened to reach.
    if (framesPlayed() != replay_.frames) {
        fail(framesPlayed() + 1, "the run ended after " + std::to_string(framesPlayed()) + " frames, the recording has " +
                                     std::to_string(replay_.frames));
        return false;
    }
    // A script's last commands ran after the last frame, before the closing check.
    runCommandsOf(replay_.frames + 1);
    check(replay_.frames + 1);
    return failure_.empty();
}

}  // namespace app
