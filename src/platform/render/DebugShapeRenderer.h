#pragma once
// Draws the engine's debug shapes (engine/DebugShapes.h) from the main camera: the segments as
// lines over the scene, never hidden by it (what is being watched is often behind a wall), and
// the labels as small dark tags of text centred above their points, painted with the UI and laid
// out clear of each other and of what the UI drew (LabelLayout.h). Shapes behind the camera or off
// the frame are left out. Needs a current GL context; reads the shapes
// and never changes them. Its buffers keep their size between frames.
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/LabelLayout.h"

namespace engine {
class Engine;
}

namespace render {

class UiPainter;
class FontAtlas;

class DebugShapeRenderer {
  public:
    DebugShapeRenderer();
    ~DebugShapeRenderer();
    DebugShapeRenderer(const DebugShapeRenderer&) = delete;
    DebugShapeRenderer& operator=(const DebugShapeRenderer&) = delete;

    // Into the bound framebuffer, after the scene. Without shapes or a main camera: nothing.
    void drawLines(const engine::Engine& engine, int width, int height);
    // Adds the labels to the UI's triangles (before the console, which stays on top).
    void paintLabels(const engine::Engine& engine, const FontAtlas& atlas, UiPainter& painter,
                     engine::Vec2 window);

    std::size_t drawnSegments() const { return drawnSegments_; }

  private:
    struct Vertex {
        float x, y, z;
        float r, g, b, a;
    };
    void makeResources();
    std::unique_ptr<GlProgram> program_;
    GLint uViewProjection_ = -1, uShift_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;  // vertices the buffer holds
    std::vector<Vertex> vertices_;
    std::size_t drawnSegments_ = 0;
    struct PlacedLabel {
        LabelPlace place;
        std::size_t label = 0;  // in the shapes' labels
        float depth = 0;        // from the camera
    };
    std::vector<PlacedLabel> labels_;
    std::vector<LabelPlace> places_;
};

}  // namespace render
