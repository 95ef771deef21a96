#pragma once
// The frame is drawn into a multisampled framebuffer of our own and resolved
// into a plain one, so a window, an offscreen run and a test all read back the
// same pixels at the size they asked for. Needs a current GL context.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace render {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes the target `width` × `height` (recreated only when the size changes)
    // and binds it for drawing.
    void bind(int width, int height);
    // Resolves the samples; call after drawing, before present or read.
    void resolve();
    // Copies the resolved frame into the default framebuffer of the window.
    void present(int windowWidth, int windowHeight) const;
    // The resolved frame as RGB rows from the top row down.
    std::vector<std::uint8_t> readRgb() const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();
    int width_ = 0, height_ = 0;
    GLuint multisampled_ = 0, resolved_ = 0;
    GLuint colorSamples_ = 0, depthSamples_ = 0, color_ = 0;
};

}  // namespace render
