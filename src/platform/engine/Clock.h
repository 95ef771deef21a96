#pragma once
// Game clock. `now` advances by frameTime = unscaled frame time × timeScale, so
// everything counted in game seconds holds while the game is frozen (scale 0).

namespace engine {

class Clock {
  public:
    // Frames longer than this are cut, so a stall does not produce a giant step.
    static constexpr float kMaxFrameTime = 1.f / 3.f;

    void advance(float unscaledFrameTime);
    void sceneLoaded() { sceneStart_ = now_; }

    double now() const { return now_; }
    float frameTime() const { return frameTime_; }
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    double unscaledNow() const { return unscaledNow_; }
    float smoothFrameTime() const { return smoothFrameTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    double timeSinceSceneLoad() const { return now_ - sceneStart_; }
    long long frameCount() const { return frameCount_; }
    // For the sequence runner and scheduler, which read the clock every pass.
    const double& nowRef() const { return now_; }
    const long long& frameCountRef() const { return frameCount_; }

  private:
    double now_ = 0;
    double unscaledNow_ = 0;
    double sceneStart_ = 0;
    float frameTime_ = 0;
    float unscaledFrameTime_ = 0;
    float smoothFrameTime_ = 0;
    float timeScale_ = 1;
    long long frameCount_ = 0;
};

}  // namespace engine
