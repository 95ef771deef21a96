#pragma once
// Bakes a navigation mesh from level geometry with Recast. A bake is a pure
// function of its input: it touches no shared state and may run on any thread
// (the scene loader runs it on its worker thread).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace nav {

struct BakeResult {
    std::shared_ptr<NavMesh> mesh;  // null when the bake failed
    std::string error;              // what went wrong, for the log
    explicit operator bool() const { return mesh != nullptr; }
};

// Called with the share of the bake done so far, 0..1, a few times per bake.
using BakeProgress = std::function<void(float)>;

// `seeds` are points on the ground that must stay on the mesh (where agents stand
// at the start, for instance); with removeUnreachable the piece under each seed
// is kept beside the largest piece. Fails (with a reason) for empty geometry, a
// level too large for one mesh at the settings' cell size, or geometry without
// any walkable surface.
BakeResult bakeNavMesh(const NavGeometry& geometry, const BakeSettings& settings = {},
                       const std::vector<engine::Vec3>& seeds = {}, const BakeProgress& progress = {});

}  // namespace nav
