#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/OcclusionVolume.h"
#include "platform/render/Projection.h"
#include "platform/render/SceneShader.h"

namespace render {

namespace {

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
// The sun's depth map: texels by quality (a phone's medium setting halves them), and the
// half-width in metres of the ground it covers.
constexpr int kShadowMapSize = 2048;
constexpr int kMediumShadowMapSize = 1024;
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
    : sky_("sky", kSkyVertexShader, kSkyFragmentShader),
      shadow_("shadow", kShadowVertexShader, kShadowFragmentShader) {
    // The programs that nearly every scene draws with are made now, the others when first needed.
    useProgramFor(static_cast<std::size_t>(engine::MeshRenderer::Material::Plain));
    glGenBuffers(1, &frameBlock_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBlock_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    uSkyInverse_ = sky_.uniform("uInverseViewProjection");
    uSkyCamera_ = sky_.uniform("uCamera");
    uSkySun_ = sky_.uniform("uSun");
    uSkyHorizon_ = sky_.uniform("uHorizon");
    glGenVertexArrays(1, &skyVao_);
    uShadowSunViewProjection_ = shadow_.uniform("uSunViewProjection");
    makeShadowMap(kShadowMapSize);
    for (std::size_t s = 0; s < primitives_.size(); ++s) {
        primitives_[s] = upload(primitiveMesh(static_cast<engine::MeshRenderer::Shape>(s % kPrimitiveCount),
                                              s < kPrimitiveCount ? Detail::Fine : Detail::Coarse));
        // Each primitive's array also reads its own buffer of per-shape attributes, one entry per shape.
        glGenBuffers(1, &instanceBuffers_[s]);
        glBindVertexArray(primitives_[s].vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[s]);
        for (GLuint a = 0; a < 5; ++a) {
            glEnableVertexAttribArray(kModelAttribute + a);
            glVertexAttribPointer(kModelAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(a * 4 * sizeof(float)));
            glVertexAttribDivisor(kModelAttribute + a, 1);
        }
        glVertexAttribPointer(kLitMaterialAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offsetof(Instance, lit)));
        glEnableVertexAttribArray(kLitMaterialAttribute);
        glVertexAttribDivisor(kLitMaterialAttribute, 1);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// Binds the program of `material` (made and wired to the frame block and the texture units the
// first time).
void SceneRenderer::useProgramFor(std::size_t material) {
    std::unique_ptr<GlProgram>& program = programs_[std::min(material, kMaterials - 1)];
    if (!program) {
        const auto m = static_cast<engine::MeshRenderer::Material>(std::min(material, kMaterials - 1));
        program = std::make_unique<GlProgram>("scene " + std::string(engine::materialName(m)),
                                              sceneVertexShader().c_str(), sceneFragmentShader(m).c_str());
        const GLuint id = program->id();
        glUniformBlockBinding(id, glGetUniformBlockIndex(id, "Frame"), kFrameBinding);
        glUseProgram(id);
        glUniform1i(program->uniform("uShadowMap"), 0);
        glUniform1i(program->uniform("uOcclusion"), 1);
        programInUse_ = id;
    }
    if (programInUse_ != program->id()) {
        glUseProgram(program->id());
        programInUse_ = program->id();
    }
}

std::vector<SceneRenderer::Instance>& SceneRenderer::batch(std::size_t slot, const engine::MeshRenderer& r) {
    const auto material = std::min(static_cast<std::size_t>(r.material), kMaterials - 1);
    return batches_[slot * kMaterials + material];
}

SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (frameBlock_) glDeleteBuffers(1, &frameBlock_);
    releaseShadowMap();
    for (auto& mesh : primitives_) release(mesh);
    for (GLuint b : instanceBuffers_)
        if (b) glDeleteBuffers(1, &b);
    for (auto& [key, entry] : staticMeshes_) release(entry.mesh);
}

void SceneRenderer::releaseShadowMap() {
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    shadowFramebuffer_ = shadowDepth_ = 0;
    shadowsWork_ = false;
}

void SceneRenderer::makeShadowMap(int size) {
    releaseShadowMap();
    shadowMapSize_ = size;
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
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

engine::Mat4 sunViewProjection(const engine::Vec3& sun, const engine::Vec3& focus, float radius, int texels) {
    // The box is moved in whole texels of the map, so shadow edges stand still while the view turns.
    const engine::Mat4 look =
        glm::lookAt(engine::Vec3{0}, -sun, std::abs(sun.y) > 0.99f ? engine::kForward : engine::kUp);
    engine::Vec3 centre = engine::Vec3(look * engine::Vec4(focus, 1));
    const float texel = 2 * radius / float(texels);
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
    i.box = r.shape == engine::MeshRenderer::Shape::Box ? 1.f : 0.f;
    return i;
}

// A shape drawn on its own: its attributes as constants (the arrays 2 to 7 are off in a static
// mesh's vertex array).
void setConstantAttributes(const SceneRenderer::Instance& i) {
    for (GLuint a = 0; a < 4; ++a) glVertexAttrib4fv(kModelAttribute + a, i.model + 4 * a);
    glVertexAttrib4fv(kColorAttribute, i.color);
    glVertexAttrib3f(kLitMaterialAttribute, i.lit, i.material, i.box);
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
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(kNormalAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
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
        for (GLuint a = kModelAttribute; a <= kLitMaterialAttribute; ++a) glDisableVertexAttribArray(a);
    setConstantAttributes(instance);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    if (primitive)
        for (GLuint a = kModelAttribute; a <= kLitMaterialAttribute; ++a) glEnableVertexAttribArray(a);
    ++drawCalls_;
    ++drawnShapes_;
    drawnTriangles_ += std::size_t(mesh.indexCount) / 3;
}

bool SceneRenderer::isPrimitive(const GpuMesh& mesh) const {
    return std::any_of(primitives_.begin(), primitives_.end(),
                       [&](const GpuMesh& p) { return p.vao == mesh.vao; });
}

// Each primitive's shapes of each material in one instanced call, lowest order first; with
// `depthOnly` (the sun's depth map) in the program bound, else in their material's.
void SceneRenderer::drawBatches(bool depthOnly) {
    for (std::size_t k = 0; k < batches_.size(); ++k) {
        std::vector<Instance>& list = batches_[k];
        if (list.empty()) continue;
        const std::size_t slot = k / kMaterials;
        if (!depthOnly) useProgramFor(k % kMaterials);
        std::sort(list.begin(), list.end(), [](const Instance& a, const Instance& b) { return a.order < b.order; });
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[slot]);
        // A fresh store each time: the driver need not wait for the last draw that read the old one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(primitives_[slot].vao);
        glDrawElementsInstanced(GL_TRIANGLES, primitives_[slot].indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(list.size()));
        ++drawCalls_;
        drawnShapes_ += list.size();
        drawnTriangles_ += std::size_t(primitives_[slot].indexCount) / 3 * list.size();
        list.clear();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The baked occlusion of the map in play: the enabled volume attached first (one map shows at a
// time). Below medium quality the world is drawn without it.
bool SceneRenderer::useOcclusion(const engine::Engine& engine, engine::LookQuality quality, FrameBlock& frame) {
    const engine::OcclusionVolume* volume = nullptr;
    if (quality >= engine::LookQuality::Medium)
        for (const engine::OcclusionVolume* v : engine::Roster<engine::OcclusionVolume>::members(engine))
            if (!volume || v->attachOrder() < volume->attachOrder()) volume = v;
    const bool on = occlusion_.use(volume);
    frame.occlusionOn = on ? 1.f : 0.f;
    const engine::Vec3 origin = occlusion_.origin(), extent = occlusion_.extent();
    for (int k = 0; k < 3; ++k) frame.occlusionOrigin[k] = origin[k], frame.occlusionExtent[k] = extent[k];
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, on ? occlusion_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    return on;
}

// The point lights nearest the eye, at high quality only (a flash lights the wall beside the gun).
void SceneRenderer::useLights(const engine::Engine& engine, const engine::Vec3& eye, engine::LookQuality quality,
                              FrameBlock& frame) {
    struct Near {
        const engine::PointLight* light;
        float distance;
    };
    std::array<Near, engine::PointLight::kMostLights> nearest{};
    int count = 0;
    const auto nearer = [](const Near& a, const Near& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.light->attachOrder() < b.light->attachOrder();
    };
    if (quality >= engine::LookQuality::High)
        for (const engine::PointLight* light : engine::Roster<engine::PointLight>::members(engine)) {
            if (light->range <= 0 || light->intensity <= 0) continue;
            const Near candidate{light, glm::length(light->transform().position() - eye) - light->range};
            if (count < int(nearest.size())) {
                nearest[std::size_t(count++)] = candidate;
            } else {
                auto worst = std::max_element(nearest.begin(), nearest.end(), nearer);
                if (nearer(candidate, *worst)) *worst = candidate;
            }
        }
    for (int i = 0; i < count; ++i) {
        const engine::PointLight& light = *nearest[std::size_t(i)].light;
        const engine::Vec3 at = light.transform().position();
        for (int k = 0; k < 3; ++k) frame.lightPlace[i][k] = at[k];
        frame.lightPlace[i][3] = light.range;
        frame.lightColor[i][0] = light.color.r * light.intensity;
        frame.lightColor[i][1] = light.color.g * light.intensity;
        frame.lightColor[i][2] = light.color.b * light.intensity;
    }
    lightCount_ = count;
    frame.lightCount = count;
}

void SceneRenderer::draw(const engine::Engine& engine, int width, int height) {
    drawnShapes_ = 0;
    drawnTriangles_ = 0;
    drawCalls_ = 0;
    lightCount_ = 0;
    shadowsDrawn_ = false;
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

    const engine::LookQuality quality = engine::LookSettings::of(engine);
    const engine::Mat4 view = viewMatrix(camera->transform());
    const engine::Mat4 viewProjection = projectionMatrix(*camera, float(width) / float(height)) * view;
    const engine::Vec3 eye = camera->transform().position();
    const engine::Vec3 sun = glm::normalize(kSunDirection);

    found_.clear();
    loose_.clear();
    overWorld_.clear();
    for (engine::MeshRenderer* r : engine::Roster<engine::MeshRenderer>::members(engine)) found_.push_back(r);

    // The sun's depth map over the ground around what the camera looks at: its size by quality,
    // none at low quality or for a camera drawn without shadows.
    const int wantedMap = quality == engine::LookQuality::High ? kShadowMapSize : kMediumShadowMapSize;
    if (quality != engine::LookQuality::Low && camera->shadows && shadowMapSize_ != wantedMap)
        makeShadowMap(wantedMap);
    const bool shadows = shadowsWork_ && quality != engine::LookQuality::Low && camera->shadows;
    const engine::Vec3 focus = eye + camera->transform().forward() * (kShadowRadius * 0.6f);
    const engine::Mat4 sunView = sunViewProjection(sun, focus, kShadowRadius, shadowMapSize_);
    if (shadows) {
        shadowsDrawn_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glViewport(0, 0, shadowMapSize_, shadowMapSize_);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.f, 4.f);
        glUseProgram(shadow_.id());
        glUniformMatrix4fv(uShadowSunViewProjection_, 1, GL_FALSE, glm::value_ptr(sunView));
        for (const engine::MeshRenderer* r : found_) {
            // A plane is a floor: nothing it could shade lies below it, and its depth would fill
            // the whole map for nothing.
            if (!r->enabled() || !r->lit || !r->castsShadow || r->color.a < 1.f ||
                r->shape == engine::MeshRenderer::Shape::Plane)
                continue;
            const engine::Mat4& model = r->transform().localToWorld();
            engine::Vec3 centre;
            float radius = 0;
            if (!boundsOf(*r, model, centre, radius)) {
                if (const GpuMesh* mesh = meshFor(*r)) drawOne(*mesh, instanceOf(*r, model));
                continue;
            }
            // The depth map's texels are centimetres wide: coarse shapes cast the same shadow.
            if (inView(sunView, centre, radius))
                batches_[(static_cast<std::size_t>(r->shape) + kPrimitiveCount) * kMaterials].push_back(
                    instanceOf(*r, model));
        }
        drawBatches(true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
    }

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    FrameBlock frame{};
    std::memcpy(frame.viewProjection, glm::value_ptr(viewProjection), sizeof frame.viewProjection);
    std::memcpy(frame.sunViewProjection, glm::value_ptr(sunView), sizeof frame.sunViewProjection);
    for (int k = 0; k < 3; ++k) frame.camera[k] = eye[k], frame.sun[k] = sun[k];
    frame.fogColor[0] = bg.r, frame.fogColor[1] = bg.g, frame.fogColor[2] = bg.b;
    frame.fog[0] = camera->fogStart, frame.fog[1] = camera->fogEnd;
    frame.shadows = shadows ? 1.f : 0.f;
    frame.detail = static_cast<int>(quality);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    useOcclusion(engine, quality, frame);
    useLights(engine, eye, quality, frame);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBlock_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof frame, &frame, GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameBlock_);
    programInUse_ = 0;  // the shadow pass had its own

    // Opaque shapes: nearest first, so the depth test turns away hidden pixels before they are
    // shaded. See-through ones wait for their own pass, farthest first.
    for (const engine::MeshRenderer* r : found_) {
        if (!r->enabled() || r->color.a <= 0.f) continue;
        const engine::Mat4& model = r->transform().localToWorld();
        engine::Vec3 centre;
        float radius = 0;
        const bool primitive = boundsOf(*r, model, centre, radius);
        if (primitive && !inView(viewProjection, centre, radius)) continue;
        if (r->drawnOverWorld) {
            overWorld_.push_back(r);
        } else if (r->color.a < 1.f) {
            loose_.push_back(r);
        } else if (primitive) {
            Instance& i = batch(batchOf(*r, centre, radius, eye), *r).emplace_back(instanceOf(*r, model));
            i.order = glm::dot(centre - eye, centre - eye);
        } else if (const GpuMesh* mesh = meshFor(*r)) {
            useProgramFor(static_cast<std::size_t>(r->material));
            drawOne(*mesh, instanceOf(*r, model));
        }
    }
    drawBatches(false);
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
    programInUse_ = 0;

    // See-through shapes, each primitive's in one call from far to near (where shapes of two
    // primitives overlap, one kind is drawn over the other whatever their distance: puffs,
    // marks and a fading body rarely share a pixel); see-through static meshes one by one.
    if (!loose_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const engine::MeshRenderer* r : loose_) {
            const engine::Mat4& model = r->transform().localToWorld();
            engine::Vec3 centre;
            float radius = 0;
            if (boundsOf(*r, model, centre, radius)) {
                Instance& i = batch(static_cast<std::size_t>(r->shape), *r).emplace_back(instanceOf(*r, model));
                i.order = -glm::dot(centre - eye, centre - eye);
            }
        }
        drawBatches(false);
        for (const engine::MeshRenderer* r : loose_)
            if (r->shape == engine::MeshRenderer::Shape::Mesh)
                if (const GpuMesh* mesh = meshFor(*r)) {
                    useProgramFor(static_cast<std::size_t>(r->material));
                    drawOne(*mesh, instanceOf(*r, r->transform().localToWorld()));
                }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Over the world: the depth starts afresh, so only these hide each other.
    if (!overWorld_.empty()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const engine::MeshRenderer* r : overWorld_) {
            const engine::Mat4& model = r->transform().localToWorld();
            engine::Vec3 centre;
            float radius = 0;
            if (boundsOf(*r, model, centre, radius)) {
                Instance& i = batch(static_cast<std::size_t>(r->shape), *r).emplace_back(instanceOf(*r, model));
                i.order = glm::dot(centre - eye, centre - eye);
            } else if (const GpuMesh* mesh = meshFor(*r)) {
                useProgramFor(static_cast<std::size_t>(r->material));
                drawOne(*mesh, instanceOf(*r, model));
            }
        }
        drawBatches(false);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace render
