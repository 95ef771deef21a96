#pragma once
// What the cameras can see, for work that only an onlooker would notice (posing a figure, how
// finely it is drawn). Such a look joins the views and is brought up to date only where one of
// the enabled cameras may see it: once a frame after the late hooks, when every camera has
// moved, while a drawing shows the frames or a test asks to see everything; and before each
// screenshot. A headless run brings nothing up to date but for its screenshots.
//
//   class SoldierModel : public engine::Component, public engine::Shown { ... };
//   void onEnable() override { engine().views().join(*this, viewsPlace_); }
//   void onDisable() override { engine().views().leave(*this, viewsPlace_); }
#include <array>
#include <cstddef>

#include "platform/engine/IndexedList.h"
#include "platform/engine/Math.h"

namespace engine {

class Engine;

// A look brought up to date only where it may be seen.
class Shown {
  public:
    // The sphere in the world that the look stays within.
    virtual void bounds(Vec3& centre, float& radius) const = 0;
    // Brings the look up to date; a metre at its centre shows `pixelsPerMetre` pixels high on
    // the camera that shows it largest.
    virtual void show(float pixelsPerMetre) = 0;

  protected:
    ~Shown() = default;
};

class Views {
  public:
    static constexpr std::size_t kNotListed = IndexedList<Shown>::kNotListed;
    // What a look is shown at while everything counts as seen: nearer than any camera could be.
    static constexpr float kSeenUpClose = 1e6f;

    // Whether a drawing shows every frame, and the size of its frames in pixels.
    void setDrawn(bool drawn) { drawn_ = drawn; }
    void setFrameSize(int width, int height);
    // Every look counts as seen and up close, cameras or not (tests, tools).
    void setSeeingEverything(bool on) { seeingEverything_ = on; }
    bool anyoneLooks() const { return drawn_ || seeingEverything_; }

    void join(Shown& look, std::size_t& place) { looks_.add(look, place); }
    void leave(Shown& look, std::size_t& place) { looks_.remove(look, place); }

    // Reads the enabled cameras and shows every look they may see (everything, up close, while
    // everything counts as seen).
    void showSeen(const Engine& engine);
    // How many pixels high a metre at `centre` shows on the camera of the last showSeen that
    // shows it largest; 0 where none of them may see the sphere of `radius` around it.
    float pixelsPerMetre(const Vec3& centre, float radius) const;

  private:
    // One camera's view: its eye and axes, the slopes of its pyramid's sides, its clip distances.
    struct Volume {
        Vec3 eye, right, up, forward;
        float tanHalfHeight, tanHalfWidth, nearClip, farClip;
    };
    // Cameras past this many make everything count as seen (and near), which is never wrong.
    static constexpr std::size_t kVolumesKept = 8;

    void readCameras(const Engine& engine);

    IndexedList<Shown> looks_;
    std::array<Volume, kVolumesKept> volumes_{};
    std::size_t volumeCount_ = 0;
    bool tooManyCameras_ = false;
    bool drawn_ = false;
    bool seeingEverything_ = false;
    int frameWidth_ = 1280, frameHeight_ = 720;
};

}  // namespace engine
