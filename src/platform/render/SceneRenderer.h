#pragma once
// Draws the mesh renderers of the active scenes from the main camera: a sky
// with the sun, one sun light casting shadows (a depth map of the ground around
// what the camera looks at), a sky/ground ambient, the materials' surfaces,
// linear fog into the camera's background colour (the sky's horizon). Opaque
// shapes first, then see-through ones from far to near. Needs a current GL
// context; reads the scene and never changes it.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshData.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace render {

// The camera the scene is drawn from: the enabled Camera on an active object tagged as the
// main camera (the first attached when several are), or nullptr when there is none.
const engine::Camera* mainCamera(const engine::Engine& engine);

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the bound framebuffer to the camera's background and draws the scene.
    // Without a main camera only the clear happens (menus without a 3D view).
    void draw(const engine::Engine& engine, int width, int height);

    // Shapes (the sky, those in the sun's depth map and in the view), GL draw calls
    // (the shapes of one primitive go in one) and triangles the last draw submitted.
    std::size_t drawnShapes() const { return drawnShapes_; }
    std::size_t drawCalls() const { return drawCalls_; }
    std::size_t drawnTriangles() const { return drawnTriangles_; }

    // One shape's attributes: its placement (column-major), colour, light switch and material.
    struct Instance {
        float model[16];
        float color[4];
        float lit, material;
        float order;  // the main pass draws each batch lowest first (nearest); no shader reads it
        float pad;
    };

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    static GpuMesh upload(const MeshData& data);
    static void release(GpuMesh& mesh);
    const GpuMesh* meshFor(const engine::MeshRenderer& renderer);

    GlProgram program_;
    GLint uViewProjection_, uCamera_, uSun_, uFogColor_, uFog_;
    GlProgram sky_;
    GLint uSkyInverse_ = -1, uSkyCamera_ = -1, uSkySun_ = -1, uSkyHorizon_ = -1;
    GLuint skyVao_ = 0;
    GlProgram shadow_;
    GLint uShadowSunViewProjection_ = -1;
    // Per primitive: this pass's shapes, and the buffer they go to for one instanced draw.
    std::array<std::vector<Instance>, 10> batches_;
    std::array<GLuint, 10> instanceBuffers_{};
    void drawBatches();
    void drawOne(const GpuMesh& mesh, const Instance& instance);
    bool isPrimitive(const GpuMesh& mesh) const;
    GLint uSunViewProjection_ = -1, uShadowMap_ = -1, uShadows_ = -1;
    GLuint shadowFramebuffer_ = 0, shadowDepth_ = 0;
    bool shadowsWork_ = false;
    void makeShadowMap();
    // The five primitives fine, then coarse: index shape + 5 × detail.
    std::array<GpuMesh, 10> primitives_{};
    // Static meshes uploaded once, keyed by their component; dropped once it is gone.
    struct StaticMesh {
        engine::Ref<engine::MeshRenderer> owner;
        GpuMesh mesh;
    };
    std::unordered_map<const engine::MeshRenderer*, StaticMesh> staticMeshes_;

    struct Item {
        const engine::MeshRenderer* renderer;
        float depth;
    };
    std::vector<engine::MeshRenderer*> found_;
    std::vector<Item> transparent_;
    std::vector<const engine::MeshRenderer*> overWorld_;
    std::size_t drawnShapes_ = 0;
    std::size_t drawnTriangles_ = 0;
    std::size_t drawCalls_ = 0;
    long long frames_ = 0;
};

}  // namespace render
