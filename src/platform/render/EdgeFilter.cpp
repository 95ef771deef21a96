/*
 * Smooths a finished picture by drawing one triangle over the whole viewport and letting the
 * fragment shader decide pixel by pixel. The constructor compiles both shaders and looks up the
 * uniform locations once. draw() then only sets state, binds the picture to texture unit 0 and
 * issues three vertices that have no vertex buffer behind them.
 */
#include "platform/render/EdgeFilter.h"

namespace render {

namespace {

// Corners come from the vertex number alone: 0, 1 and 2 give (0,0), (2,0) and (0,2), so positions
// (-1,-1), (3,-1) and (-1,3). Clipping that triangle to the viewport leaves vUv running from 0 to
// 1.
const char* kVertexShader = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The edge runs across the brightness gradient of the four diagonal
// neighbours; two taps along it blend the step away. When the wider blend
// overshoots the local range it crossed another edge, and the narrow one is taken.
const char* kFragmentShader = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 top = textureSize(uPicture, 0) - 1;
    vec3 centre = texelFetch(uPicture, at, 0).rgb;
    float nw = luma(texelFetch(uPicture, clamp(at + ivec2(-1, 1), ivec2(0), top), 0).rgb);
    float ne = luma(texelFetch(uPicture, clamp(at + ivec2(1, 1), ivec2(0), top), 0).rgb);
    float sw = luma(texelFetch(uPicture, clamp(at + ivec2(-1, -1), ivec2(0), top), 0).rgb);
    float se = luma(texelFetch(uPicture, clamp(at + ivec2(1, -1), ivec2(0), top), 0).rgb);
    float m = luma(centre);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.12)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    // The picture has one level: reading it at level 0 spares working out a level per pixel.
    vec3 narrow = 0.5 * (textureLod(uPicture, vUv - dir * (1.0 / 6.0), 0.0).rgb +
                         textureLod(uPicture, vUv + dir * (1.0 / 6.0), 0.0).rgb);
    vec3 wide = narrow * 0.5 + 0.25 * (textureLod(uPicture, vUv - dir * 0.5, 0.0).rgb +
                                       textureLod(uPicture, vUv + dir * 0.5, 0.0).rgb);
    float w = luma(wide);
    fragColor = vec4(w < lo || w > hi ? narrow : wide, 1.0);
}
)";

}  // namespace

EdgeFilter::EdgeFilter() : program_("edge filter", kVertexShader, kFragmentShader) {
    uPicture_ = program_.uniform("uPicture");
    uTexel_ = program_.uniform("uTexel");
    // Holds no attributes, but a core profile refuses to draw without a vertex array object bound.
    glGenVertexArrays(1, &vao_);
}

EdgeFilter::~EdgeFilter() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void EdgeFilter::draw(GLuint picture, int width, int height) {
    // Depth test and blending are left off afterwards, so later drawing has to set what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, width, height);
    glUseProgram(program_.id());
    glUniform1i(uPicture_, 0);
    // The viewport size doubles as the picture's size: the shader fetches texels by pixel
    // position, so the two must match.
    glUniform2f(uTexel_, 1.f / float(width), 1.f / float(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace render
