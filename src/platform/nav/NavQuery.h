#pragma once
// Questions about a baked mesh: is a point on it, where is the nearest point on
// it, what path leads from one point to another. One query object per user and
// thread (Detour keeps search state in it); queries allocate nothing once the
// caller's buffers are large enough.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/nav/NavMesh.h"

class dtNavMeshQuery;

namespace nav {

using PolyRef = std::uint32_t;

struct NavPoint {
    engine::Vec3 position{0.f};
    PolyRef polygon = 0;
};

enum class PathStatus { None, Partial, Complete };

// How far from a point the mesh may be for the point to count as on it: a little
// sideways (not inside the wall margin), and within a step's height up or down.
inline constexpr float kOnMeshHorizontal = 0.1f;
inline constexpr float kOnMeshVertical = 0.5f;
// How far path ends are looked for around the points asked (half extents).
inline constexpr engine::Vec3 kPathEndSearch{4.f, 4.f, 4.f};

class NavQuery {
  public:
    explicit NavQuery(std::shared_ptr<const NavMesh> mesh, int maxSearchNodes = 2048);
    ~NavQuery();
    NavQuery(const NavQuery&) = delete;
    NavQuery& operator=(const NavQuery&) = delete;

    const NavMesh& mesh() const { return *mesh_; }

    // Nearest walkable point within the box `halfExtents` around `point`.
    std::optional<NavPoint> nearestPoint(const engine::Vec3& point, const engine::Vec3& halfExtents) const;
    bool isOnMesh(const engine::Vec3& point) const;
    // Corners of the straight path from `from` to `to` (both moved onto the mesh
    // within kPathEndSearch), written over `corners`, start and end included.
    // Partial: `to` cannot be reached and the path ends as close as it gets.
    PathStatus findPath(const engine::Vec3& from, const engine::Vec3& to,
                        std::vector<engine::Vec3>& corners) const;

  private:
    std::shared_ptr<const NavMesh> mesh_;
    dtNavMeshQuery* query_;
    mutable std::vector<PolyRef> polys_;
};

// One line for the console: whether `point` is on the mesh, or how far off it is.
// `query` may be null (no mesh baked for the scene).
std::string describeNavPoint(const NavQuery* query, const engine::Vec3& point);

}  // namespace nav
