#include "platform/engine/Clock.h"

#include <algorithm>

namespace engine {

void Clock::advance(float unscaledFrameTime) {
    unscaledFrameTime_ = std::clamp(unscaledFrameTime, 0.f, kMaxFrameTime);
    frameTime_ = unscaledFrameTime_ * timeScale_;
    // Exponential smoothing over roughly the last few frames; starts at the first sample.
    smoothFrameTime_ =
        frameCount_ == 0 ? frameTime_ : smoothFrameTime_ + (frameTime_ - smoothFrameTime_) * 0.2f;
    now_ += frameTime_;
    unscaledNow_ += unscaledFrameTime_;
    ++frameCount_;
}

}  // namespace engine
