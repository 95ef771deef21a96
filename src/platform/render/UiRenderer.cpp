/*
 * Uploads the font atlas once, then draws each frame's vertex list with a single shader and a
 * single draw call. The constructor ties the fields of UiVertex to the shader's attribute
 * locations, so struct, attribute setup and shader inputs must change together. The fragment
 * shader picks the shape from the mode each vertex carries, which is why panels and glyphs can
 * share a call and keep their painting order. All methods here, the destructor included, issue GL
 * calls and need the context current.
 */
#include "platform/render/UiRenderer.h"

#include <cstddef>

namespace render {

namespace {

// Maps window pixels to clip space and flips y, as the window's origin is at the top: in 1280 by
// 720, (640, 180) becomes (0, 0.5). Size, shape and fill are passed flat because they are the same
// across a quad.
const char* kVertexShader = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec2 aShape;   // radius, mode
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec2 aFill;    // method, amount
uniform vec2 uWindow;
out vec2 vLocal;
flat out vec2 vSize;
flat out vec2 vShape;
out vec4 vColor;
flat out vec2 vFill;
void main() {
    vLocal = aLocal;
    vSize = aSize;
    vShape = aShape;
    vColor = aColor;
    vFill = aFill;
    gl_Position = vec4(aPosition.x / uWindow.x * 2.0 - 1.0, 1.0 - aPosition.y / uWindow.y * 2.0, 0.0, 1.0);
}
)";

// Modes: 0 flat, 1 glyph (distance field), 2 panel (rounded, lit from the top,
// darker rim), 3 disc (slider handle), 4 rim (clear within vShape.x of the centre,
// coloured in over vFill.x pixels beyond).
const char* kFragmentShader = R"(in vec2 vLocal;
flat in vec2 vSize;
flat in vec2 vShape;
in vec4 vColor;
flat in vec2 vFill;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    int mode = int(vShape.y + 0.5);
    if (mode == 1) {
        float d = texture(uAtlas, vLocal).r;
        float w = max(fwidth(d) * 0.7, 0.002);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    if (mode == 4) {
        float d = length(vLocal - vSize * 0.5);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(vShape.x, vShape.x + max(vFill.x, 1.0), d));
        return;
    }
    if (vFill.y >= 0.0) {
        vec2 p = vLocal / max(vSize, vec2(1e-3));
        int method = int(vFill.x + 0.5);
        float t = method == 0 ? p.x : method == 1 ? 1.0 - p.y
                : fract(atan(p.x - 0.5, 0.5 - p.y) / 6.2831853 + 1.0);
        if (t > vFill.y) discard;
    }
    float r = vShape.x;
    vec2 halfSize = vSize * 0.5;
    vec2 q = abs(vLocal - halfSize) - (halfSize - vec2(r));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - dist, 0.0, 1.0);
    vec3 color = vColor.rgb;
    if (mode == 2) {
        float v = vLocal.y / max(vSize.y, 1.0);
        color *= mix(1.12, 0.86, v);
        float rim = smoothstep(-2.5, -1.0, dist);
        color = mix(color, color * 0.55, rim * 0.7);
    } else if (mode == 3) {
        float v = vLocal.y / max(vSize.y, 1.0);
        color *= mix(1.05, 0.8, v);
        color = mix(color, vec3(0.25), smoothstep(-2.0, -0.5, dist) * 0.6);
    }
    fragColor = vec4(color, vColor.a * coverage);
}
)";

}  // namespace

UiRenderer::UiRenderer(const FontAtlas& atlas) : program_("ui", kVertexShader, kFragmentShader) {
    uWindow_ = program_.uniform("uWindow");
    uAtlas_ = program_.uniform("uAtlas");

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are tightly packed single bytes. With the default alignment of 4, any width not
    // divisible by 4 would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    // No mipmaps are uploaded, and the default minifying filter expects them, so the texture would
    // be incomplete without this. Linear filtering also gives the glyph shader a smooth distance
    // to threshold.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Offsets are relative to the buffer bound at the time of the call, so vbo_ must already be
    // bound; the vertex array remembers both.
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UiVertex, x));
    attribute(1, 2, offsetof(UiVertex, u));
    attribute(2, 2, offsetof(UiVertex, width));
    // Two floats starting at radius also take in mode, the next field; likewise the pair at
    // fillMethod takes in fillAmount. Reordering those fields would feed the shader wrong values.
    attribute(3, 2, offsetof(UiVertex, radius));
    attribute(4, 4, offsetof(UiVertex, r));
    attribute(5, 2, offsetof(UiVertex, fillMethod));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &atlas_);
}

// Expects a list of whole triangles in window pixels, with `width` and `height` the same window
// size the painter was given. An empty list returns before touching any GL state.
void UiRenderer::draw(const std::vector<UiVertex>& vertices, int width, int height) {
    if (vertices.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target's coverage stays right: 0.5 over an opaque pixel
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(uWindow_, float(width), float(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glUniform1i(uAtlas_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto bytes = GLsizeiptr(vertices.size() * sizeof(UiVertex));
    // Grows to twice the need, so 100 vertices reserve room for 200 and small increases later
    // cause no new allocation. The new storage has no contents, which is fine as the whole list is
    // uploaded next.
    if (vertices.size() > capacity_) {
        capacity_ = vertices.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    // Blending is switched off and the vertex array unbound, but depth testing stays off and the
    // viewport, program and texture stay as set here; later drawing must set its own.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace render
