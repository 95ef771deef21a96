/*
 * Decides before each frame whether the run goes on, and turns the way it ended into an exit
 * status and printed lines. beforeFrame() asks the possible causes in a fixed order and hands the
 * first that applies to stop(), which records it once. afterFrame() counts the frame, and finish()
 * then lets the watcher, the script and the save turn a success into a failure.
 */
#include "app/Session.h"

#include <signal.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"

namespace app {

Session::Session(engine::Engine& engine, std::optional<long long> frameLimit,
                 std::unique_ptr<ScenarioRunner> scenario, std::ostream& out, std::ostream& err,
                 const std::atomic<int>* stopSignal)
    : engine_(engine),
      frameLimit_(frameLimit),
      scenario_(std::move(scenario)),
      out_(out),
      err_(err),
      stopSignal_(stopSignal) {}

int exitStatusOfSignal(int signal) {
    return 128 + (signal == SIGHUP ? SIGTERM : signal);
}

std::string whatSignalDid(int signal) {
    switch (signal) {
        case SIGINT:
            return "interrupted";
        case SIGTERM:
            return "terminated";
        case SIGHUP:
            return "the terminal closed";
        default:
            return "stopped by signal " + std::to_string(signal);
    }
}

void Session::stop(int status, std::string message) {
    // The first ending wins: later calls change neither status nor message. finish() relies on
    // this when it stops a run that may already be over.
    if (over_) return;
    over_ = true;
    status_ = status;
    message_ = std::move(message);
}

bool Session::beforeFrame() {
    if (over_) return false;
    // Zero means no signal has come. This is asked first, so a signal decides the status even if
    // the game quit in the same frame.
    if (const int signal = stopSignal_ ? stopSignal_->load() : 0) {
        if (scenario_) scenario_->stopEarly("the run was " + whatSignalDid(signal));
        stop(exitStatusOfSignal(signal), "deathmode: " + whatSignalDid(signal));
        return false;
    }
    if (engine_.app().quitRequested()) {
        if (scenario_) scenario_->stopEarly("the game quit");
        stop(kExitOk);
        return false;
    }
    // framesRun_ counts finished frames, so a limit of 3 passes at 0, 1 and 2 and ends the run
    // before a fourth; a limit of 0 plays none.
    if (frameLimit_ && framesRun_ >= *frameLimit_) {
        if (scenario_)
            scenario_->stopEarly("the frame limit (" + std::to_string(*frameLimit_) + ") was reached");
        stop(kExitOk);
        return false;
    }
    if (watcher_)
        if (std::string failure = watcher_->beforeFrame(engine_); !failure.empty()) {
            if (scenario_) scenario_->stopEarly("the run failed");
            stop(kExitFailed, std::move(failure));
            return false;
        }
    // The script starts once the start-up scene is up, after the first frame.
    if (scenario_ && framesRun_ > 0 && !scenario_->beforeFrame(engine_)) {
        // This status is provisional: finish() looks at the script's state and makes it
        // kExitFailed if the script failed.
        stop(kExitOk);
        return false;
    }
    if (autoplay_ && !autoplay_->beforeFrame(engine_)) {
        if (autoplay_->failure().empty()) stop(kExitOk);
        else stop(autoplay_->failureStatus(), autoplay_->failure());
        return false;
    }
    return true;
}

void Session::afterFrame() {
    // Counted before the check below, where 1 therefore means that the first frame has just been
    // played.
    ++framesRun_;
    if (autoplay_) autoplay_->afterFrame(engine_);
    // The start-up scene is asked for before the first frame; nothing active after it means it broke.
    if (framesRun_ == 1 && engine_.activeSceneName().empty()) {
        const auto& lines = engine_.log().lines();
        stop(kExitFailed, "deathmode: the start-up scene did not load" +
                              (lines.empty() ? std::string() : ": " + lines.back()));
    }
}

int Session::finish() {
    stop(kExitOk);
    int status = status_;
    if (!message_.empty()) err_ << message_ << "\n";
    if (watcher_)
        if (const std::string failure = watcher_->atEnd(engine_); !failure.empty()) {
            err_ << failure << "\n";
            // Only a success is replaced, here and below, so a run ended by SIGINT still exits
            // with 130 when the watcher or the script also reports a failure.
            if (status == kExitOk) status = kExitFailed;
        }
    if (scenario_) {
        if (scenario_->state() == ScenarioRunner::State::Failed) {
            err_ << scenario_->failure() << "\n";
            if (status == kExitOk) status = kExitFailed;
        }
        out_ << scenario_->summary() << "\n";
    }
    if (autoplay_) autoplay_->close(engine_);
    if (autoplay_ && autoplay_->failure().empty()) out_ << autoplay_->report().line() << "\n";
    // A save that did not reach the disk is a failure, never a quiet success.
    if (!engine_.prefs().commitNow()) {
        err_ << "deathmode: saved progress could not be written (see the log)\n";
        if (status == kExitOk) status = kExitFailed;
    }
    out_.flush();
    return status;
}

}  // namespace app
