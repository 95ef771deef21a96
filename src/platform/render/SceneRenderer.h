#pragma once
// Draws the mesh renderers of the active scenes from the main camera: a sky
// with the sun, one sun light casting shadows (a depth map of the ground around
// what the camera looks at), a sky/ground ambient dimmed by the map's baked
// occlusion, the few point lights nearest the camera, the materials' surfaces,
// linear fog into the camera's background colour (the sky's horizon). Opaque
// shapes first, then see-through ones from far to near. What it draws follows
// the engine's look quality (LookQuality.h). Needs a current GL context; reads
// the scene and never changes it.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/looks/LookQuality.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/PointLight.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshData.h"
#include "platform/render/OcclusionTexture.h"
#include "platform/render/SceneShader.h"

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
    // Point lights the last draw lit with; texels across the sun's depth map (0: no shadows).
    int drawnLights() const { return lightCount_; }
    int shadowMapSize() const { return shadowsDrawn_ ? shadowMapSize_ : 0; }

    // One shape's attributes: its placement (column-major), colour, light switch, material and
    // whether it is a box (whose faces know their edges).
    struct Instance {
        float model[16];
        float color[4];
        float lit, material, box;
        float order;  // each batch is drawn lowest first (nearest, or for see-through shapes
                      // farthest); no shader reads it
    };

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    static GpuMesh upload(const MeshData& data);
    static void release(GpuMesh& mesh);
    const GpuMesh* meshFor(const engine::MeshRenderer& renderer);

    // One program per material, made when a material is first drawn; all read the frame block.
    static constexpr std::size_t kMaterials = static_cast<std::size_t>(engine::materialCount());
    std::array<std::unique_ptr<GlProgram>, kMaterials> programs_;
    GLuint frameBlock_ = 0;
    GLuint programInUse_ = 0;
    void useProgramFor(std::size_t material);
    GlProgram sky_;
    GLint uSkyInverse_ = -1, uSkyCamera_ = -1, uSkySun_ = -1, uSkyHorizon_ = -1;
    GLuint skyVao_ = 0;
    GlProgram shadow_;
    GLint uShadowSunViewProjection_ = -1;
    // Per primitive (shape, fine or coarse) and material: this pass's shapes, drawn in one
    // instanced call from the primitive's buffer. The sun's depth map takes every material alike.
    static constexpr std::size_t kSlots = 10;
    std::array<std::vector<Instance>, kSlots * kMaterials> batches_;
    std::array<GLuint, kSlots> instanceBuffers_{};
    std::vector<Instance>& batch(std::size_t slot, const engine::MeshRenderer& r);
    void drawBatches(bool depthOnly);
    void drawOne(const GpuMesh& mesh, const Instance& instance);
    bool isPrimitive(const GpuMesh& mesh) const;
    GLuint shadowFramebuffer_ = 0, shadowDepth_ = 0;
    bool shadowsWork_ = false;
    bool shadowsDrawn_ = false;
    int shadowMapSize_ = 0;
    void makeShadowMap(int size);
    void releaseShadowMap();
    // The five primitives fine, then coarse: index shape + 5 × detail.
    std::array<GpuMesh, 10> primitives_{};
    // Static meshes uploaded once, keyed by their component; dropped once it is gone.
    struct StaticMesh {
        engine::Ref<engine::MeshRenderer> owner;
        GpuMesh mesh;
    };
    std::unordered_map<const engine::MeshRenderer*, StaticMesh> staticMeshes_;
    OcclusionTexture occlusion_;
    bool useOcclusion(const engine::Engine& engine, engine::LookQuality quality, FrameBlock& frame);
    void useLights(const engine::Engine& engine, const engine::Vec3& eye, engine::LookQuality quality,
                   FrameBlock& frame);
    int lightCount_ = 0;

    std::vector<engine::MeshRenderer*> found_;
    std::vector<const engine::MeshRenderer*> loose_;  // see-through static meshes, drawn one by one
    std::vector<const engine::MeshRenderer*> overWorld_;
    std::size_t drawnShapes_ = 0;
    std::size_t drawnTriangles_ = 0;
    std::size_t drawCalls_ = 0;
    long long frames_ = 0;
};

}  // namespace render
