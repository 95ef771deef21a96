/*
 * Loads a scene in pieces: the builder first, then one step per listed system to prepare it.
 * Sliced pace runs one piece in each publishProgress() call; the other paces use a worker thread,
 * which runs freely or, in lock step, waits for a call between pieces. publishProgress() copies
 * the progress to the shared status and returns true once the pieces are finished or one has
 * failed; end() then sets the final outcome.
 */
#include "platform/engine/AsyncSceneLoad.h"

#include <algorithm>

namespace engine {

void StepProgress::report(float fraction) {
    if (!target_) return;
    // Loading fills only the first 0.9; end() sets 1. With begin 0.25, width 0.5 and fraction 0.5
    // the value is 0.9 * 0.5 = 0.45.
    const float value = 0.9f * (begin_ + width_ * std::clamp(fraction, 0.f, 1.f));
    // Progress only ever moves forward.
    float seen = target_->load(std::memory_order_relaxed);
    while (value > seen && !target_->compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

AsyncSceneLoad::AsyncSceneLoad(std::string name, SceneBuilder builder, std::vector<Step> steps, LoadPace pace)
    : name_(std::move(name)),
      status_(std::make_shared<SceneLoad>(name_)),
      builder_(std::move(builder)),
      steps_(std::move(steps)),
      pace_(pace) {
    for (const Step& step : steps_) total_ += step.weight;
    // The builder counts as weight 1: at a total of 4 it spans 0 to 0.25 and the steps share the
    // rest.
    stepBegin_ = 1 / total_;
    if (pace_ != LoadPace::Sliced) worker_ = std::thread([this] { work(); });
}

AsyncSceneLoad::~AsyncSceneLoad() {
    {
        std::lock_guard lock(mutex_);
        // Releases a worker parked in checkpoint(), which then stops; without this the join below
        // would wait for ever.
        abandoned_ = true;
        changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

void AsyncSceneLoad::work() {
    for (std::size_t piece = 0; takePiece(piece); ++piece)
        if (!checkpoint()) return;
    markFinished();
}

bool AsyncSceneLoad::takePiece(std::size_t index) {
    try {
        if (index == 0) {
            StepProgress buildProgress(&workerProgress_, 0, 1 / total_);
            scene_ = builder_(buildProgress);
            if (!scene_) throw SceneError("scene '" + name_ + "' built nothing");
            buildProgress.report(1);
        } else {
            const Step& step = steps_[index - 1];
            StepProgress stepProgress(&workerProgress_, stepBegin_, step.weight / total_);
            if (auto prep = step.system->prepareScene(*scene_, stepProgress))
                preparations_.push_back(std::move(prep));
            stepProgress.report(1);
            stepBegin_ += step.weight / total_;
        }
    } catch (const std::exception& e) {
        error_ = e.what();
        scene_.reset();
        return false;
    }
    // Piece 0 is the builder and piece i is step i - 1, so with two steps, pieces 0 and 1 return
    // true and piece 2 false. A failure also returns false, which ends the load with error_ set.
    return index < steps_.size();
}

bool AsyncSceneLoad::checkpoint() {
    if (pace_ != LoadPace::LockStep) return true;
    std::unique_lock lock(mutex_);
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return proceed_ || abandoned_; });
    // Used up here, so one go-ahead lets one piece through.
    proceed_ = false;
    return !abandoned_;
}

void AsyncSceneLoad::markFinished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    ready_.store(true, std::memory_order_release);
    changed_.notify_all();
}

bool AsyncSceneLoad::publishProgress() {
    bool done;
    if (pace_ == LoadPace::Sliced) {
        if (!finished_) finished_ = !takePiece(slicesTaken_++);
        status_->progress_.store(workerProgress_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        done = finished_;
    } else if (pace_ == LoadPace::Free) {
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
    // Stored last, so a reader that sees done_ with acquire order also sees the outcome.
    status_->done_.store(true, std::memory_order_release);
}

}  // namespace engine
