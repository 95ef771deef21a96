#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/looks/Camera.h"
#include "platform/render/Projection.h"

namespace render {

namespace {

// Each shape's placement, colour, light switch and material come as attributes:
// per instance when the shapes of one primitive are drawn in one call, constant
// for a shape drawn on its own. The normal goes through the placement's rotation
// and inverse scale (exact for placements without shear).
const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec2 iLitMaterial;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec2 vLitMaterial;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 squares = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(squares, vec3(1e-12)));
    vColor = iColor;
    vLitMaterial = iLitMaterial;
    gl_Position = uViewProjection * world;
}
)";

// Faces are lit from the side the viewer sees, so static meshes of either
// winding light correctly. Materials are drawn from the world position on the
// face's main plane: value noise for grain and mottling, lines for seams, a
// sine for ribs; each scales the colour around its mean and sets the shine.
const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec2 vLitMaterial;
uniform vec3 uCamera;
uniform vec3 uSun;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform mat4 uSunViewProjection;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadows;
out vec4 fragColor;

// How much of the sun reaches this point: 1 in light, 0 in shadow, soft at
// the edge (the map's linear compare blends four texels); outside the map all light.
float sunlight(vec3 n) {
    if (uShadows < 0.5) return 1.0;
    vec4 p = uSunViewProjection * vec4(vWorld + n * 0.04, 1.0);
    vec3 q = p.xyz / p.w * 0.5 + 0.5;
    if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
    return texture(uShadowMap, q);
}

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) {
    return (0.5 * noise(p) + 0.25 * noise(p * 2.03 + 17.0) + 0.125 * noise(p * 4.01 + 31.0)) / 0.875;
}

// Brightness of the material at `uv` (metres on the face's plane), and its shine.
// `fine` fades the finest grain out where a pixel spans more than it (far away),
// so distant ground does not shimmer.
float surface(int material, vec2 uv, float height, float fine, out float shine) {
    shine = 0.04;
    if (material == kSand) {  // dunes of colour, wind ripples, grain
        float ripples = sin(uv.x * 2.6 + uv.y * 0.7 + fbm(uv * 0.4) * 7.0);
        return 0.84 + 0.24 * fbm(uv * 0.3) + 0.05 * ripples + 0.07 * fine * (hash(floor(uv * 45.0)) - 0.5);
    }
    if (material == kPlaster) {  // mottled, speckled, dirtier at the foot of a wall
        float m = 0.9 + 0.16 * fbm(uv * 0.7) + 0.05 * fine * (hash(floor(uv * 70.0)) - 0.5);
        return m * mix(0.78, 1.0, clamp(height * 1.2, 0.0, 1.0));
    }
    if (material == kConcrete) {  // slabs 2 m across with dark seams
        vec2 cell = abs(fract(uv * 0.5) - 0.5);
        float seam = step(0.485, max(cell.x, cell.y));
        return (0.86 + 0.18 * fbm(uv * 1.1) + 0.04 * fine * (hash(floor(uv * 50.0)) - 0.5)) * (1.0 - 0.28 * seam);
    }
    if (material == kMetal) {  // brushed streaks along the face
        shine = 0.45;
        return 0.86 + 0.1 * noise(vec2(uv.x * 0.6, uv.y * 24.0)) + 0.06 * fbm(uv * 0.5);
    }
    if (material == kCorrugated) {  // sheet with vertical ribs every 0.2 m, a little rust
        shine = 0.3;
        float rib = sin(uv.x * 31.4159);
        return (0.8 + 0.2 * rib * rib) * (0.86 + 0.16 * fbm(uv * 0.6));
    }
    if (material == kAsphalt) {  // dark grain with light chips
        float chips = step(0.965, hash(floor(uv * 28.0)));
        return 0.8 + 0.14 * fbm(uv * 1.8) + 0.16 * fine * chips;
    }
    return 1.0;
}

void main() {
    vec4 uColor = vColor;
    float uLit = vLitMaterial.x;
    int uMaterial = int(vLitMaterial.y + 0.5);
    vec3 toCamera = uCamera - vWorld;
    vec3 n = normalize(vNormal);
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 an = abs(n);
    vec2 uv = an.y > max(an.x, an.z) ? vWorld.xz : (an.x > an.z ? vWorld.zy : vWorld.xy);
    vec2 footprint = fwidth(uv);
    float fine = clamp(1.5 - max(footprint.x, footprint.y) * 40.0, 0.0, 1.0);
    float shine;
    vec3 base = uColor.rgb * surface(uMaterial, uv, vWorld.y, fine, shine);
    vec3 sky = vec3(0.62, 0.68, 0.78), ground = vec3(0.32, 0.29, 0.25);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
    float sun = max(dot(n, uSun), 0.0);
    if (sun > 0.0 && uLit > 0.5) sun *= sunlight(n);
    vec3 view = normalize(toCamera);
    float highlight = pow(max(dot(n, normalize(uSun + view)), 0.0), 40.0) * shine * step(0.0, sun);
    vec3 lit = base * (ambient * 0.75 + vec3(1.0, 0.96, 0.88) * sun * 0.7) + vec3(1.0, 0.97, 0.9) * highlight;
    vec3 color = mix(uColor.rgb, lit, uLit);
    if (uFog.y > uFog.x) {
        float f = clamp((length(toCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * uLit);
    }
    fragColor = vec4(color, uColor.a);
}
)";

// The material ids that the fragment shader names (kSand, ...), written from the component's
// materials, so the shader and the scene data never disagree on a number.
std::string materialIds() {
    std::string ids;
    for (int id = 0;; ++id) {
        const std::string_view name = engine::materialName(static_cast<engine::MeshRenderer::Material>(id));
        if (name.empty()) return ids;
        ids += "const int k" + std::string(name) + " = " + std::to_string(id) + ";\n";
    }
}

// The sun's view for its depth map: positions only.
const char* kShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uSunViewProjection;
void main() {
    gl_Position = uSunViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* kShadowFragmentShader = R"(
void main() {}
)";

// The sky behind everything: the camera's background colour at the horizon,
// deepening towards the zenith, hazier below, with the sun's disc and glow.
const char* kSkyVertexShader = R"(
out vec2 vClip;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vClip = corner * 2.0 - 1.0;
    gl_Position = vec4(vClip, 1.0, 1.0);
}
)";

const char* kSkyFragmentShader = R"(
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform vec3 uSun;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamera);
    vec3 zenith = mix(uHorizon, vec3(0.16, 0.34, 0.7), 0.55);
    vec3 color = mix(uHorizon, zenith, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    color = mix(color, uHorizon * 0.92, clamp(-dir.y * 3.0, 0.0, 1.0));
    float toSun = max(dot(dir, uSun), 0.0);
    color += vec3(1.0, 0.9, 0.7) * (pow(toSun, 900.0) * 1.5 + pow(toSun, 12.0) * 0.18);
    fragColor = vec4(color, 1.0);
}
)";

constexpr engine::Vec3 kSunDirection{0.35f, 0.8f, -0.45f};  // towards the sun
// The sun's depth map: texels, and the half-width in metres of the ground it covers.
constexpr int kShadowMapSize = 2048;
constexpr float kShadowRadius = 40;
constexpr std::size_t kPrimitiveCount = 5;
// Below this size over distance (about 40 pixels across at 720 lines) a shape is drawn coarse.
constexpr float kCoarseBelow = 0.06f;

// The batch a visible primitive goes to: its shape, fine or coarse by its size on the screen.
std::size_t batchOf(const engine::MeshRenderer& r, const engine::Vec3& centre, float radius,
                    const engine::Vec3& eye) {
    const float distance = glm::length(centre - eye);
    const bool coarse = distance > 0 && radius / distance < kCoarseBelow;
    return static_cast<std::size_t>(r.shape) + (coarse ? kPrimitiveCount : 0);
}

}  // namespace

const engine::Camera* mainCamera(const engine::Engine& engine) {
    // The first attached, as a search of the scene would find it, when more than one is on.
    const engine::Camera* main = nullptr;
    for (const engine::Camera* camera : engine::Roster<engine::Camera>::members(engine))
        if (camera->object().hasTag(engine::kMainCameraTag) &&
            (!main || camera->attachOrder() < main->attachOrder()))
            main = camera;
    return main;
}

SceneRenderer::SceneRenderer()
    : program_("scene", kVertexShader, (materialIds() + kFragmentShader).c_str()),
      sky_("sky", kSkyVertexShader, kSkyFragmentShader),
      shadow_("shadow", kShadowVertexShader, kShadowFragmentShader) {
    const GLuint p = program_.id();
    uViewProjection_ = glGetUniformLocation(p, "uViewProjection");
    uCamera_ = glGetUniformLocation(p, "uCamera");
    uSun_ = glGetUniformLocation(p, "uSun");
    uFogColor_ = glGetUniformLocation(p, "uFogColor");
    uFog_ = glGetUniformLocation(p, "uFog");
    uSkyInverse_ = sky_.uniform("uInverseViewProjection");
    uSkyCamera_ = sky_.uniform("uCamera");
    uSkySun_ = sky_.uniform("uSun");
    uSkyHorizon_ = sky_.uniform("uHorizon");
    glGenVertexArrays(1, &skyVao_);
    uSunViewProjection_ = glGetUniformLocation(p, "uSunViewProjection");
    uShadowMap_ = glGetUniformLocation(p, "uShadowMap");
    uShadows_ = glGetUniformLocation(p, "uShadows");
    uShadowSunViewProjection_ = shadow_.uniform("uSunViewProjection");
    makeShadowMap();
    for (std::size_t s = 0; s < primitives_.size(); ++s) {
        primitives_[s] = upload(primitiveMesh(static_cast<engine::MeshRenderer::Shape>(s % kPrimitiveCount),
                                              s < kPrimitiveCount ? Detail::Fine : Detail::Coarse));
        // Each primitive's array also reads its own buffer of per-shape attributes, one entry per shape.
        glGenBuffers(1, &instanceBuffers_[s]);
        glBindVertexArray(primitives_[s].vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[s]);
        for (GLuint a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(2 + a);
            glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(a * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + a, 1);
        }
        glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offsetof(Instance, lit)));
        glEnableVertexAttribArray(7);
        glVertexAttribDivisor(7, 1);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    for (auto& mesh : primitives_) release(mesh);
    for (GLuint b : instanceBuffers_)
        if (b) glDeleteBuffers(1, &b);
    for (auto& [key, entry] : staticMeshes_) release(entry.mesh);
}

void SceneRenderer::makeShadowMap() {
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // A colour target that is never written: some ES drivers want one to call a framebuffer complete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowsWork_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

engine::Mat4 sunViewProjection(const engine::Vec3& sun, const engine::Vec3& focus, float radius) {
    // The box is moved in whole texels of the map, so shadow edges stand still while the view turns.
    const engine::Mat4 look =
        glm::lookAt(engine::Vec3{0}, -sun, std::abs(sun.y) > 0.99f ? engine::kForward : engine::kUp);
    engine::Vec3 centre = engine::Vec3(look * engine::Vec4(focus, 1));
    const float texel = 2 * radius / float(kShadowMapSize);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    const float depth = 3 * radius;
    const engine::Mat4 box = glm::ortho(centre.x - radius, centre.x + radius, centre.y - radius,
                                        centre.y + radius, -centre.z - depth, -centre.z + depth);
    return box * look;
}

// Whether a sphere can show in the clip space of `clip` (a camera's or the sun's):
// outside one of the six planes means it cannot.
bool inView(const engine::Mat4& clip, const engine::Vec3& centre, float radius) {
    const engine::Vec4 rows[4] = {glm::row(clip, 0), glm::row(clip, 1), glm::row(clip, 2), glm::row(clip, 3)};
    const engine::Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                    rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (const engine::Vec4& p : planes) {
        const float length = glm::length(engine::Vec3(p));
        if (length > 0 && (glm::dot(engine::Vec3(p), centre) + p.w) / length < -radius) return false;
    }
    return true;
}

// The sphere around a shape in the world, from its unit primitive's reach and the largest
// scale of its placement; none (always drawn) for static meshes, whose reach is their own.
bool boundsOf(const engine::MeshRenderer& r, const engine::Mat4& model, engine::Vec3& centre, float& radius) {
    static constexpr float kReach[] = {0.8661f, 0.5f, 1.0f, 1.1181f, 7.0711f};
    const auto shape = static_cast<std::size_t>(r.shape);
    if (shape >= std::size(kReach)) return false;
    const float scale = std::max({glm::length(engine::Vec3(model[0])), glm::length(engine::Vec3(model[1])),
                                  glm::length(engine::Vec3(model[2]))});
    centre = engine::Vec3(model[3]);
    radius = kReach[shape] * scale;
    return true;
}

SceneRenderer::Instance instanceOf(const engine::MeshRenderer& r, const engine::Mat4& model) {
    SceneRenderer::Instance i{};
    std::memcpy(i.model, glm::value_ptr(model), sizeof i.model);
    i.color[0] = r.color.r, i.color[1] = r.color.g, i.color[2] = r.color.b, i.color[3] = r.color.a;
    i.lit = r.lit ? 1.f : 0.f;
    i.material = float(static_cast<int>(r.material));
    return i;
}

// A shape drawn on its own: its attributes as constants (the arrays 2 to 7 are off in a static
// mesh's vertex array).
void setConstantAttributes(const SceneRenderer::Instance& i) {
    for (GLuint a = 0; a < 4; ++a) glVertexAttrib4fv(2 + a, i.model + 4 * a);
    glVertexAttrib4fv(6, i.color);
    glVertexAttrib2f(7, i.lit, i.material);
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    return m;
}

void SceneRenderer::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = {};
}

const SceneRenderer::GpuMesh* SceneRenderer::meshFor(const engine::MeshRenderer& r) {
    if (r.shape != engine::MeshRenderer::Shape::Mesh) {
        const auto index = std::size_t(r.shape);
        return index < kPrimitiveCount ? &primitives_[index] : nullptr;
    }
    auto it = staticMeshes_.find(&r);
    if (it != staticMeshes_.end() && it->second.owner.get() != &r) {
        release(it->second.mesh);  // a new component at a freed address
        staticMeshes_.erase(it);
        it = staticMeshes_.end();
    }
    if (it == staticMeshes_.end())
        it = staticMeshes_
                 .emplace(&r, StaticMesh{const_cast<engine::MeshRenderer*>(&r),
                                         upload(staticMesh(r.vertices, r.triangles))})
                 .first;
    return it->second.mesh.indexCount > 0 ? &it->second.mesh : nullptr;
}

void SceneRenderer::drawOne(const GpuMesh& mesh, const Instance& instance) {
    glBindVertexArray(mesh.vao);
    // A primitive's array reads the per-shape attributes from its instance buffer: off for this
    // one draw, so the constants count. A static mesh's array never reads them.
    const bool primitive = isPrimitive(mesh);
    if (primitive)
        for (GLuint a = 2; a < 8; ++a) glDisableVertexAttribArray(a);
    setConstantAttributes(instance);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    if (primitive)
        for (GLuint a = 2; a < 8; ++a) glEnableVertexAttribArray(a);
    ++drawCalls_;
    ++drawnShapes_;
    drawnTriangles_ += std::size_t(mesh.indexCount) / 3;
}

bool SceneRenderer::isPrimitive(const GpuMesh& mesh) const {
    return std::any_of(primitives_.begin(), primitives_.end(),
                       [&](const GpuMesh& p) { return p.vao == mesh.vao; });
}

void SceneRenderer::drawBatches() {
    for (std::size_t s = 0; s < batches_.size(); ++s) {
        const std::vector<Instance>& list = batches_[s];
        if (list.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[s]);
        // A fresh store each time: the driver need not wait for the last draw that read the old one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(primitives_[s].vao);
        glDrawElementsInstanced(GL_TRIANGLES, primitives_[s].indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(list.size()));
        ++drawCalls_;
        drawnShapes_ += list.size();
        drawnTriangles_ += std::size_t(primitives_[s].indexCount) / 3 * list.size();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SceneRenderer::draw(const engine::Engine& engine, int width, int height) {
    drawnShapes_ = 0;
    drawnTriangles_ = 0;
    drawCalls_ = 0;
    const engine::Camera* camera = mainCamera(engine);
    const engine::Color bg = camera ? camera->backgroundColor : engine::Color{0.06f, 0.07f, 0.09f, 1};
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto target = GLuint(bound);  // drawn into; the shadow pass binds its own and comes back
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    // Static meshes of destroyed components are dropped now and then, not every frame.
    if (++frames_ % 120 == 0)
        for (auto it = staticMeshes_.begin(); it != staticMeshes_.end();) {
            if (it->second.owner.get()) {
                ++it;
                continue;
            }
            release(it->second.mesh);
            it = staticMeshes_.erase(it);
        }

    const engine::Mat4 view = viewMatrix(camera->transform());
    const engine::Mat4 viewProjection = projectionMatrix(*camera, float(width) / float(height)) * view;
    const engine::Vec3 eye = camera->transform().position();
    const engine::Vec3 sun = glm::normalize(kSunDirection);

    found_.clear();
    transparent_.clear();
    overWorld_.clear();
    for (engine::MeshRenderer* r : engine::Roster<engine::MeshRenderer>::members(engine)) found_.push_back(r);

    // The sun's depth map over the ground around what the camera looks at.
    const engine::Vec3 focus = eye + camera->transform().forward() * (kShadowRadius * 0.6f);
    const engine::Mat4 sunView = sunViewProjection(sun, focus, kShadowRadius);
    if (shadowsWork_) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.f, 4.f);
        glUseProgram(shadow_.id());
        glUniformMatrix4fv(uShadowSunViewProjection_, 1, GL_FALSE, glm::value_ptr(sunView));
        for (auto& list : batches_) list.clear();
        for (const engine::MeshRenderer* r : found_) {
            if (!r->enabled() || !r->lit || !r->castsShadow || r->color.a < 1.f) continue;
            const engine::Mat4& model = r->transform().localToWorld();
            engine::Vec3 centre;
            float radius = 0;
            if (!boundsOf(*r, model, centre, radius)) {
                if (const GpuMesh* mesh = meshFor(*r)) drawOne(*mesh, instanceOf(*r, model));
                continue;
            }
            // The depth map's texels are centimetres wide: coarse shapes cast the same shadow.
            if (inView(sunView, centre, radius))
                batches_[static_cast<std::size_t>(r->shape) + kPrimitiveCount].push_back(
                    instanceOf(*r, model));
        }
        drawBatches();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
    }

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(program_.id());
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uCamera_, 1, glm::value_ptr(eye));
    glUniform3fv(uSun_, 1, glm::value_ptr(sun));
    glUniform3f(uFogColor_, bg.r, bg.g, bg.b);
    glUniform2f(uFog_, camera->fogStart, camera->fogEnd);
    glUniformMatrix4fv(uSunViewProjection_, 1, GL_FALSE, glm::value_ptr(sunView));
    glUniform1f(uShadows_, shadowsWork_ ? 1.f : 0.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glUniform1i(uShadowMap_, 0);

    for (auto& list : batches_) list.clear();
    for (const engine::MeshRenderer* r : found_) {
        if (!r->enabled() || r->color.a <= 0.f) continue;
        const engine::Mat4& model = r->transform().localToWorld();
        engine::Vec3 centre;
        float radius = 0;
        const bool primitive = boundsOf(*r, model, centre, radius);
        if (primitive && !inView(viewProjection, centre, radius)) continue;
        if (r->drawnOverWorld)
            overWorld_.push_back(r);
        else if (r->color.a < 1.f)
            transparent_.push_back({r, (view * engine::Vec4(r->transform().position(), 1)).z});
        else if (primitive) {
            Instance& i = batches_[batchOf(*r, centre, radius, eye)].emplace_back(instanceOf(*r, model));
            i.order = glm::dot(centre - eye, centre - eye);
        } else if (const GpuMesh* mesh = meshFor(*r))
            drawOne(*mesh, instanceOf(*r, model));
    }
    // Nearest first, so the depth test turns away hidden pixels before they are shaded.
    for (auto& list : batches_)
        std::sort(list.begin(), list.end(),
                  [](const Instance& a, const Instance& b) { return a.order < b.order; });
    drawBatches();
    // The sky after the opaque world, at the far plane: only the pixels nothing covers are shaded.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id());
    const engine::Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(uSkyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(uSkyCamera_, 1, glm::value_ptr(eye));
    glUniform3fv(uSkySun_, 1, glm::value_ptr(sun));
    glUniform3f(uSkyHorizon_, bg.r, bg.g, bg.b);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawnShapes_;
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glUseProgram(program_.id());
    auto submit = [&](const engine::MeshRenderer& r) {
        if (const GpuMesh* mesh = meshFor(r)) drawOne(*mesh, instanceOf(r, r.transform().localToWorld()));
    };
    if (!transparent_.empty()) {
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const Item& a, const Item& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item& item : transparent_) submit(*item.renderer);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Over the world: the depth starts afresh, so only these hide each other.
    if (!overWorld_.empty()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const engine::MeshRenderer* r : overWorld_) submit(*r);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace render
