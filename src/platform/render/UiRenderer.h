#pragma once
// Draws the triangles of a UiPainter in one call, over whatever is in the bound
// framebuffer. Needs a current GL context.
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/UiPainter.h"

namespace render {

class UiRenderer {
  public:
    explicit UiRenderer(const FontAtlas& atlas);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void draw(const std::vector<UiVertex>& vertices, int width, int height);

  private:
    GlProgram program_;
    GLint uWindow_ = -1, uAtlas_ = -1;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    std::size_t capacity_ = 0;  // vertices the buffer holds
};

}  // namespace render
