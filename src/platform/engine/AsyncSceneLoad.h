#pragma once
// One asynchronous scene load: a worker thread builds the scene and lets each system
// prepare it (physics shapes, the navigation mesh), reporting progress from 0 to 0.9.
// The frame loop reads the progress once a frame and takes the scene when it is ready.
//
// Lock-step (deterministic runs): the worker parks after each step until the frame
// loop lets it go on, so a load ends at the same frame on every run; the work itself
// stays on the worker.
//
// Sliced (no threads): there is no worker; the frame loop runs one step per frame itself,
// ending at the same frame with the same progress as in lock-step, the progress bar drawn
// between the steps.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/System.h"

namespace engine {

// Maps one load step's own 0..1 onto its share of the load's 0..0.9; null target: reports nothing.
class StepProgress final : public ProgressReporter {
  public:
    StepProgress(std::atomic<float>* target, float begin, float width)
        : target_(target), begin_(begin), width_(width) {}
    void report(float fraction) override;

  private:
    std::atomic<float>* target_;
    float begin_, width_;
};

enum class LoadPace {
    Free,      // the worker goes as fast as it can
    LockStep,  // the worker takes one step per frame
    Sliced,    // no worker: the frame loop takes one step per frame
};

class AsyncSceneLoad {
  public:
    struct Step {
        System* system;
        float weight;  // its share of the progress; the build counts 1
    };

    // Starts the worker at once (none when sliced).
    AsyncSceneLoad(std::string name, SceneBuilder builder, std::vector<Step> steps, LoadPace pace);
    // A load still running is abandoned (a parked worker is let go) and joined.
    ~AsyncSceneLoad();
    AsyncSceneLoad(const AsyncSceneLoad&) = delete;
    AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

    const std::string& name() const { return name_; }
    const std::shared_ptr<SceneLoad>& status() const { return status_; }

    // Main thread, once a frame: publishes how far the worker got, so the game sees one
    // value for a whole frame; true once the worker has finished (it is then joined).
    // In lock-step the worker is parked (or finished) while its progress is read, and is
    // then let through one more step. Sliced, the step is taken here first.
    bool publishProgress();

    // Once finished: the scene (null when the build failed, `error()` says why) and what
    // the systems prepared for it.
    std::unique_ptr<Scene> takeScene() { return std::move(scene_); }
    std::vector<std::unique_ptr<ScenePreparation>>& preparations() { return preparations_; }
    const std::string& error() const { return error_; }

    // Ends the status: done, and progress 1 when the scene became active, else failed.
    void end(bool activated);

  private:
    void work();
    // Takes piece `index` of the load: 0 the build, then one preparation step each. False
    // once there is nothing more to do (the last piece, or one that failed).
    bool takePiece(std::size_t index);
    // Worker side: waits at a step boundary; false when the load was abandoned.
    bool checkpoint();
    void markFinished();

    std::string name_;
    std::shared_ptr<SceneLoad> status_;
    SceneBuilder builder_;
    std::vector<Step> steps_;
    float total_ = 1;       // the weights of the build and every step
    float stepBegin_ = 0;   // where the next step's share of the progress begins
    std::size_t slicesTaken_ = 0;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<ScenePreparation>> preparations_;
    std::string error_;
    std::atomic<float> workerProgress_{0};
    std::atomic<bool> ready_{false};

    const LoadPace pace_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool parked_ = false;
    bool finished_ = false;
    bool proceed_ = false;
    bool abandoned_ = false;
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace engine
