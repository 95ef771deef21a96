#pragma once
// Smooths the jagged edges of a finished picture in one pass: where a pixel's
// neighbours differ sharply in brightness it blends along the edge they form;
// flat regions are copied untouched. The cheap stand-in for multisampling on a
// CPU rasteriser, where four samples a pixel cost as much as the rest of the frame.
// Needs a current GL context for its whole life.
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"

namespace render {

class EdgeFilter {
  public:
    EdgeFilter();
    ~EdgeFilter();
    EdgeFilter(const EdgeFilter&) = delete;
    EdgeFilter& operator=(const EdgeFilter&) = delete;

    // Draws `picture` (a `width` × `height` texture) smoothed over the whole
    // viewport of the bound framebuffer.
    void draw(GLuint picture, int width, int height);

  private:
    GlProgram program_;
    GLint uPicture_ = -1, uTexel_ = -1;
    GLuint vao_ = 0;
};

}  // namespace render
