#pragma once
// A small baked level for the navigation tests, seen from above (x right, z up):
//
//   z = 10  +-------------------------------+   a 40 x 40 m floor, top at y = 0
//           |                               |
//   z = 0   |   ===========wall========     |   wall from x = -12 to 12, 3 m high
//           |                 [crate]       |   crate 4 x 1 x 4 m at (5, 0.5, -5)
//   z = -10 +-------------------------------+
//
// Baked once per test program: baking under the sanitizers takes a while.
#include <memory>

#include "platform/nav/NavMeshBaker.h"

namespace nav::testing {

inline constexpr engine::Vec3 kCrate{5.f, 0.5f, -5.f};

inline NavGeometry boxLevelGeometry() {
    NavGeometry geometry;
    geometry.addBox({0, -0.5f, 0}, {20, 0.5f, 20});
    geometry.addBox({0, 1.5f, 0}, {12, 1.5f, 0.25f});
    geometry.addBox(kCrate, {2, 0.5f, 2});
    return geometry;
}

inline std::shared_ptr<NavMesh> bakeBoxLevel(const BakeSettings& settings = {}) {
    BakeResult result = bakeNavMesh(boxLevelGeometry(), settings);
    return result.mesh;
}

inline const std::shared_ptr<NavMesh>& boxLevel() {
    static const std::shared_ptr<NavMesh> mesh = bakeBoxLevel();
    return mesh;
}

}  // namespace nav::testing
