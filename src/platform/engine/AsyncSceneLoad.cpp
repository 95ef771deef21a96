/*
 * Builds a scene on a worker thread, then lets each step's system prepare it, while the owner
 * polls publishProgress() for progress and completion. In lock-step mode the worker parks before
 * each step, and each poll releases it for one more, so progress follows the frames and not thread
 * timing. The owner reports the outcome through end().
 */
#include "platform/engine/AsyncSceneLoad.h"

#include <algorithm>

namespace engine {

void StepProgress::report(float fraction) {
    if (!target_) return;
    // Loading fills only the first 0.9; end() supplies the rest. With steps of weight 1 and 2 the
    // total is 4, as the build counts 1, so the build ends at 0.225, the first step at 0.45 and
    // the second at 0.9.
    const float value = 0.9f * (begin_ + width_ * std::clamp(fraction, 0.f, 1.f));
    // Progress only ever moves forward.
    float seen = target_->load(std::memory_order_relaxed);
    while (value > seen && !target_->compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

AsyncSceneLoad::AsyncSceneLoad(std::string name, SceneBuilder builder, std::vector<Step> steps, bool lockStep)
    : name_(std::move(name)), status_(std::make_shared<SceneLoad>(name_)), lockStep_(lockStep) {
    worker_ = std::thread([this, builder = std::move(builder), steps = std::move(steps)]() mutable {
        work(std::move(builder), std::move(steps));
    });
}

// A parked worker wakes and quits. Without lock step nothing interrupts it, so the join waits for
// the remaining steps.
AsyncSceneLoad::~AsyncSceneLoad() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

void AsyncSceneLoad::work(SceneBuilder builder, std::vector<Step> steps) {
    float total = 1;
    for (const Step& step : steps) total += step.weight;
    try {
        StepProgress buildProgress(&workerProgress_, 0, 1 / total);
        scene_ = builder(buildProgress);
        if (!scene_) throw SceneError("scene '" + name_ + "' built nothing");
        buildProgress.report(1);
        float begin = 1 / total;
        for (const Step& step : steps) {
            if (!checkpoint()) return;
            StepProgress stepProgress(&workerProgress_, begin, step.weight / total);
            if (auto prep = step.system->prepareScene(*scene_, stepProgress))
                preparations_.push_back(std::move(prep));
            stepProgress.report(1);
            begin += step.weight / total;
        }
    } catch (const std::exception& e) {
        // A failure in the build or a step ends here as text, and the partly prepared scene is
        // dropped; the load still counts as finished.
        error_ = e.what();
        scene_.reset();
    }
    markFinished();
}

bool AsyncSceneLoad::checkpoint() {
    if (!lockStep_) return true;
    std::unique_lock lock(mutex_);
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return proceed_ || abandoned_; });
    proceed_ = false;
    return !abandoned_;
}

void AsyncSceneLoad::markFinished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    // Pairs with the acquire in publishProgress(), so whoever sees ready_ also sees the worker's
    // results.
    ready_.store(true, std::memory_order_release);
    changed_.notify_all();
}

bool AsyncSceneLoad::publishProgress() {
    bool done;
    if (!lockStep_) {
        status_->progress_.store(workerProgress_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        done = ready_.load(std::memory_order_acquire);
    } else {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return parked_ || finished_; });
        status_->progress_.store(workerProgress_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        done = finished_;
        if (!done) {
            parked_ = false;  // cleared here, so the next frame waits for the next step
            proceed_ = true;
            changed_.notify_all();
        }
    }
    if (done && worker_.joinable()) worker_.join();
    return done;
}

void AsyncSceneLoad::end(bool activated) {
    if (activated)
        status_->progress_.store(1.f, std::memory_order_relaxed);
    else
        status_->failed_.store(true, std::memory_order_release);
    // Stored last with release, so a reader that acquires done_ also sees the final progress or
    // the failure.
    status_->done_.store(true, std::memory_order_release);
}

}  // namespace engine
