#pragma once
// Collision shapes in their own (unscaled) frame; a body scales them by its
// transform's scale. Sizes are in world units.
#include <memory>
#include <variant>

#include "platform/engine/Math.h"

namespace physics {

class TriangleMesh;

struct BoxShape {
    engine::Vec3 halfExtents{0.5f, 0.5f, 0.5f};
};

struct SphereShape {
    float radius = 0.5f;
};

// Upright along local y; `height` is the full height including both caps and is
// raised to at least 2 × radius.
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.f;
};

// Static triangle geometry (level meshes). Shared: many bodies may use one mesh.
struct MeshShape {
    std::shared_ptr<const TriangleMesh> mesh;
};

using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;

}  // namespace physics
