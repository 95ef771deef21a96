/*
 * Shows the debug shapes in two separate steps that share the main camera's matrices. drawLines
 * issues its own GL calls, creating the program and buffer the first time there are segments to
 * draw. paintLabels makes no GL calls itself: it measures and places the labels, then passes
 * panels and text to the UiPainter. It has to run after the rest of the UI is painted, because it
 * reads the rectangles already drawn to keep clear of them.
 */
#include "platform/render/DebugShapeRenderer.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/DebugShapes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/looks/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Projection.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiPainter.h"

namespace render {

namespace {

// Multiplying the shift by w cancels the perspective division, so near and far ends of a line move
// by the same distance on screen.
const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uShift;  // clip units per w: a pixel's offset for the second pass
out vec4 vColor;
void main() {
    vColor = aColor;
    vec4 p = uViewProjection * vec4(aPosition, 1.0);
    gl_Position = p + vec4(uShift * p.w, 0.0, 0.0);
}
)";

const char* kFragmentShader = R"(in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Null both when the system is absent and when it holds no shapes, so callers test one pointer.
const engine::DebugShapes* shapesOf(const engine::Engine& engine) {
    const auto* shapes = engine.system<engine::DebugShapes>();
    return shapes && !shapes->empty() ? shapes : nullptr;
}

// The view is kept beside the product because worldToScreen takes both.
struct CameraMatrices {
    engine::Mat4 view;
    engine::Mat4 viewProjection;
};

CameraMatrices matricesOf(const engine::Camera& camera, float aspect) {
    const engine::Mat4 view = viewMatrix(camera.transform());
    return {view, projectionMatrix(camera, aspect) * view};
}

constexpr float kLabelSize = 15;    // reference pixels at 720 lines
constexpr float kLabelMargin = 5;   // around the text, reference pixels
constexpr float kLabelLift = 0.25f;  // world units above the labelled point

}  // namespace

DebugShapeRenderer::DebugShapeRenderer() = default;

// Made at the first frame with lines: a run that never shows any compiles nothing for them.
void DebugShapeRenderer::makeResources() {
    program_ = std::make_unique<GlProgram>("debug shapes", kVertexShader, kFragmentShader);
    uViewProjection_ = program_->uniform("uViewProjection");
    uShift_ = program_->uniform("uShift");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array must be bound before the attributes are set, and the buffer before each
    // glVertexAttribPointer, which records the buffer bound at that moment. No storage is reserved
    // here: capacity_ is still 0, so the first drawLines allocates it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

DebugShapeRenderer::~DebugShapeRenderer() {
    // Without a program, makeResources never ran and there are no GL names to delete.
    if (!program_) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void DebugShapeRenderer::drawLines(const engine::Engine& engine, int width, int height) {
    // Cleared before the early return, so a frame without lines doesn't report the previous count.
    drawnSegments_ = 0;
    const engine::DebugShapes* shapes = shapesOf(engine);
    const engine::Camera* camera = mainCamera(engine);
    if (!shapes || !camera || shapes->segments().empty() || width <= 0 || height <= 0) return;
    if (!program_) makeResources();
    vertices_.clear();
    for (const engine::DebugShapes::Segment& s : shapes->segments()) {
        const engine::Color& c = s.color;
        vertices_.push_back({s.from.x, s.from.y, s.from.z, c.r, c.g, c.b, c.a});
        vertices_.push_back({s.to.x, s.to.y, s.to.z, c.r, c.g, c.b, c.a});
    }
    const CameraMatrices m = matricesOf(*camera, float(width) / float(height));
    glViewport(0, 0, width, height);
    // Depth testing stays off on return, while blending is switched off again at the end.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: a half-transparent line over
    // alpha 1 gives 0.5 + 1 × 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_->id());
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(m.viewProjection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Room for twice the need avoids a new allocation for each added line: 100 segments are 200
    // vertices and reserve 400, enough for up to 200 segments.
    if (vertices_.size() > capacity_) {
        capacity_ = vertices_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data());
    // Lines one pixel wide are all a core context promises, and multisampling halves them
    // between two rows: a second pass a pixel across and up makes them two wide and solid.
    glUniform2f(uShift_, 0, 0);
    glDrawArrays(GL_LINES, 0, GLsizei(vertices_.size()));
    // Clip space is 2 units across, so one pixel of a 1280-wide frame is 2 / 1280.
    glUniform2f(uShift_, 2.f / float(width), 2.f / float(height));
    glDrawArrays(GL_LINES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_BLEND);
    drawnSegments_ = shapes->segments().size();
}

void DebugShapeRenderer::paintLabels(const engine::Engine& engine, const FontAtlas& atlas, UiPainter& painter,
                                     engine::Vec2 window) {
    const engine::DebugShapes* shapes = shapesOf(engine);
    const engine::Camera* camera = mainCamera(engine);
    if (!shapes || !camera || shapes->labels().empty() || window.x <= 0 || window.y <= 0) return;
    const CameraMatrices m = matricesOf(*camera, window.x / window.y);
    // Sizes follow the window's height: text is 15 pixels at 720 lines, 30 at 1440, and no smaller
    // than 7.5 from 360 lines down.
    const float scale = std::max(window.y / 720.f, 0.5f);
    const float size = kLabelSize * scale, margin = kLabelMargin * scale;
    const float lineHeight = atlas.lineHeight(FontFace::Regular) * size / FontAtlas::kBakeSize;
    labels_.clear();
    const std::vector<engine::DebugShapes::Label>& all = shapes->labels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const engine::Vec3 at = worldToScreen(m.viewProjection, m.view, all[i].at + engine::kUp * kLabelLift, window);
        // Points at or before the near plane are dropped, since those behind the camera have no
        // meaningful place on screen.
        if (at.z <= camera->nearClipPlane) continue;
        const std::string_view text = shapes->labelText(all[i]);
        float width = 0;
        int lines = 0;
        // Running while begin <= size counts an empty text as one line, and a trailing newline
        // adds an empty one. For "ab\ncd", begin goes 0, 3, 6 and two lines are counted.
        for (std::size_t begin = 0; begin <= text.size(); ++lines) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string_view::npos) end = text.size();
            width = std::max(width, atlas.measure(FontFace::Regular, text.substr(begin, end - begin), size));
            begin = end + 1;
        }
        // The height taken off at.y equals the box's own height, so its bottom edge rests on the
        // lifted point.
        const engine::Rect box{at.x - width * 0.5f - margin, at.y - lineHeight * float(lines) - 2 * margin,
                               width + 2 * margin, lineHeight * float(lines) + 2 * margin};
        if (box.x > window.x || box.y > window.y || box.x + box.width < 0 || box.y + box.height < 0) continue;
        // The index into the shapes' labels is kept because sorting changes the order here.
        labels_.push_back({.place = {.box = box}, .label = i, .depth = at.z});
    }
    // The nearest soldier's label keeps its place; farther ones make way.
    std::sort(labels_.begin(), labels_.end(), [](const PlacedLabel& a, const PlacedLabel& b) {
        // Equal depths fall back to the index, as std::sort may otherwise order them either way
        // and labels could swap places between frames.
        return a.depth != b.depth ? a.depth < b.depth : a.label < b.label;
    });
    // places_ runs parallel to labels_, nearest first; the loop below pairs them by index, so the
    // two must keep the same order.
    places_.clear();
    for (const PlacedLabel& l : labels_) places_.push_back(l.place);
    placeLabels(places_, painter.drawnRects(), window, margin);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (!places_[i].shown) continue;
        const engine::Rect& box = places_[i].box;
        const engine::DebugShapes::Label& label = all[labels_[i].label];
        painter.addPanel(box, {0, 0, 0, 0.6f}, 4 * scale, UiPainter::kFlat);
        // A little wider than measured, so that rounding never wraps a line.
        const engine::Rect inner{box.x + margin, box.y + margin, box.width - margin, box.height - 2 * margin};
        painter.addText(shapes->labelText(label), FontFace::Regular, size, inner, 0, label.color);
    }
}

}  // namespace render
