#pragma once
// Triangle meshes on the CPU: the primitive shapes of MeshRenderer, built once,
// and static meshes from scene data with flat normals.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/looks/MeshRenderer.h"

namespace render {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Fine for shapes large on the screen; coarse (a fifth of the triangles) for
// small or far ones, where the difference does not show but the cost on a
// software renderer does. Boxes and planes are the same in both.
enum class Detail { Fine, Coarse };

// The primitive's mesh, sized as MeshRenderer.h states. Shape::Mesh gives an empty mesh.
MeshData primitiveMesh(engine::MeshRenderer::Shape shape, Detail detail = Detail::Fine);
// A static mesh from positions and triangle indices; every triangle gets its own
// face normal. Triangles that index outside `positions` are dropped.
MeshData staticMesh(const std::vector<engine::Vec3>& positions, const std::vector<int>& triangles);

}  // namespace render
