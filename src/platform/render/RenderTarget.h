#pragma once
// The frame is drawn into a framebuffer of our own and resolved into a plain
// one, so a window, an offscreen run and a test all read back the same pixels
// at the size they asked for. The scene is drawn first, then resolved with its
// edges smoothed, and the UI (which smooths its own edges) goes on top of the
// resolved picture. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/EdgeFilter.h"
#include "platform/render/Gl.h"

namespace render {

// How the scene's edges are smoothed: four samples a pixel, nearly free on a
// GPU; or a filter over the finished picture, a fraction of that cost on a CPU
// rasteriser.
enum class Smoothing { Multisample, EdgeFilter };

class RenderTarget {
  public:
    explicit RenderTarget(Smoothing smoothing = Smoothing::Multisample);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    Smoothing smoothing() const { return smoothing_; }
    // Takes effect at the next bind.
    void setSmoothing(Smoothing smoothing);

    // Makes the target `width` × `height` (recreated only when the size or
    // the smoothing changes) and binds the scene's framebuffer for drawing.
    void bind(int width, int height);
    // Smooths the scene into the resolved frame and binds that for what goes
    // over it (the UI); call after drawing the scene, before present or read.
    void resolve();
    // Copies the resolved frame into the default framebuffer of the window.
    void present(int windowWidth, int windowHeight) const;
    // The resolved frame as RGB rows from the top row down.
    std::vector<std::uint8_t> readRgb() const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();
    void make(int width, int height);
    Smoothing smoothing_;
    std::unique_ptr<EdgeFilter> edgeFilter_;  // made the first time it is asked for
    int width_ = 0, height_ = 0;
    // The scene's framebuffer: multisampled colour, or a plain picture texture, and its depth.
    GLuint scene_ = 0, sceneColor_ = 0, scenePicture_ = 0, sceneDepth_ = 0;
    GLuint resolved_ = 0, color_ = 0;
    Smoothing madeWith_ = Smoothing::Multisample;
};

}  // namespace render
