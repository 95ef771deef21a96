#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"

namespace render {

namespace {

const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Faces are lit from the side the viewer sees, so static meshes of either
// winding light correctly.
const char* kFragmentShader = R"(in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform float uLit;
uniform vec3 uCamera;
uniform vec3 uSun;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec3 toCamera = uCamera - vWorld;
    vec3 n = normalize(vNormal);
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 sky = vec3(0.62, 0.68, 0.78), ground = vec3(0.32, 0.29, 0.25);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
    float sun = max(dot(n, uSun), 0.0);
    vec3 lit = uColor.rgb * (ambient * 0.75 + vec3(1.0, 0.96, 0.88) * sun * 0.7);
    vec3 color = mix(uColor.rgb, lit, uLit);
    if (uFog.y > uFog.x) {
        float f = clamp((length(toCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * uLit);
    }
    fragColor = vec4(color, uColor.a);
}
)";

constexpr engine::Vec3 kSunDirection{0.35f, 0.8f, -0.45f};  // towards the sun

}  // namespace

const Camera* mainCamera(const engine::Engine& engine) {
    const engine::SceneObject* object = engine.findWithTag("MainCamera");
    if (!object) return nullptr;
    const Camera* camera = object->getComponent<Camera>();
    return camera && camera->enabled() ? camera : nullptr;
}

SceneRenderer::SceneRenderer() : program_("scene", kVertexShader, kFragmentShader) {
    const GLuint p = program_.id();
    uModel_ = glGetUniformLocation(p, "uModel");
    uViewProjection_ = glGetUniformLocation(p, "uViewProjection");
    uNormalMatrix_ = glGetUniformLocation(p, "uNormalMatrix");
    uColor_ = glGetUniformLocation(p, "uColor");
    uLit_ = glGetUniformLocation(p, "uLit");
    uCamera_ = glGetUniformLocation(p, "uCamera");
    uSun_ = glGetUniformLocation(p, "uSun");
    uFogColor_ = glGetUniformLocation(p, "uFogColor");
    uFog_ = glGetUniformLocation(p, "uFog");
    for (int s = 0; s < int(primitives_.size()); ++s)
        primitives_[s] = upload(primitiveMesh(static_cast<MeshRenderer::Shape>(s)));
}

SceneRenderer::~SceneRenderer() {
    for (auto& mesh : primitives_) release(mesh);
    for (auto& [key, entry] : staticMeshes_) release(entry.mesh);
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

const SceneRenderer::GpuMesh* SceneRenderer::meshFor(const MeshRenderer& r) {
    if (r.shape != MeshRenderer::Shape::Mesh) {
        const auto index = std::size_t(r.shape);
        return index < primitives_.size() ? &primitives_[index] : nullptr;
    }
    auto it = staticMeshes_.find(&r);
    if (it != staticMeshes_.end() && it->second.owner.get() != &r) {
        release(it->second.mesh);  // a new component at a freed address
        staticMeshes_.erase(it);
        it = staticMeshes_.end();
    }
    if (it == staticMeshes_.end())
        it = staticMeshes_
                 .emplace(&r, StaticMesh{const_cast<MeshRenderer*>(&r),
                                         upload(staticMesh(r.vertices, r.triangles))})
                 .first;
    return it->second.mesh.indexCount > 0 ? &it->second.mesh : nullptr;
}

void SceneRenderer::draw(const engine::Engine& engine, int width, int height) {
    drawnShapes_ = 0;
    drawnTriangles_ = 0;
    const Camera* camera = mainCamera(engine);
    const engine::Color bg = camera ? camera->backgroundColor : engine::Color{0.06f, 0.07f, 0.09f, 1};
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

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_.id());
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uCamera_, 1, glm::value_ptr(eye));
    glUniform3fv(uSun_, 1, glm::value_ptr(sun));
    glUniform3f(uFogColor_, bg.r, bg.g, bg.b);
    glUniform2f(uFog_, camera->fogStart, camera->fogEnd);

    auto submit = [&](const MeshRenderer& r) {
        const GpuMesh* mesh = meshFor(r);
        if (!mesh) return;
        const engine::Mat4& model = r.transform().localToWorld();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(uColor_, r.color.r, r.color.g, r.color.b, r.color.a);
        glUniform1f(uLit_, r.lit ? 1.f : 0.f);
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawnShapes_;
        drawnTriangles_ += std::size_t(mesh->indexCount) / 3;
    };

    found_.clear();
    transparent_.clear();
    engine.findComponents(found_);
    for (const MeshRenderer* r : found_) {
        if (!r->enabled() || r->color.a <= 0.f) continue;
        if (r->color.a < 1.f)
            transparent_.push_back({r, (view * engine::Vec4(r->transform().position(), 1)).z});
        else
            submit(*r);
    }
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
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace render
