/*
 * Answers point and path questions against a baked mesh through one Detour query object. Lookups
 * begin with nearestPoint, which snaps a world point to a walkable polygon: isOnMesh applies a
 * tighter test to its result, findPath uses it for both ends, and describeNavPoint words the
 * answers for the console. The const methods still change Detour's search state and the polys_
 * buffer, so calls on one object must not overlap.
 */
#include "platform/nav/NavQuery.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>

namespace nav {

using engine::Vec3;

static_assert(sizeof(dtPolyRef) == sizeof(PolyRef), "polygon references pass through unchanged");

namespace {

constexpr int kMaxPathPolys = 512;
constexpr float kDescribeSearch = 10.f;

// Built once on first use and shared by all NavQuery objects. A polygon passes if it carries a
// kPolyWalk flag; the exclude mask of 0 rules nothing out.
const dtQueryFilter& walkFilter() {
    static const dtQueryFilter filter = [] {
        dtQueryFilter f;
        f.setIncludeFlags(kPolyWalk);
        f.setExcludeFlags(0);
        return f;
    }();
    return filter;
}

std::string formatPoint(const Vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

}  // namespace

// Detour keeps only a raw pointer to the mesh, so mesh_ must hold it for as long as query_ lives;
// the destructor frees the query before the members are released.
NavQuery::NavQuery(std::shared_ptr<const NavMesh> mesh, int maxSearchNodes)
    : mesh_(std::move(mesh)), query_(dtAllocNavMeshQuery()) {
    query_->init(&mesh_->detour(), maxSearchNodes);
    polys_.resize(kMaxPathPolys);
}

NavQuery::~NavQuery() {
    dtFreeNavMeshQuery(query_);
}

std::optional<NavPoint> NavQuery::nearestPoint(const Vec3& point, const Vec3& halfExtents) const {
    NavPoint found;
    dtPolyRef ref = 0;
    // Detour reports success with a reference of 0 when no polygon is in reach, so both are
    // checked. Passing &point.x relies on x, y and z lying next to each other as three floats.
    if (dtStatusFailed(
            query_->findNearestPoly(&point.x, &halfExtents.x, &walkFilter(), &ref, &found.position.x)) ||
        ref == 0)
        return std::nullopt;
    // Detour picks among polygons whose bounds touch the box, so the point it
    // returns can lie outside the box (a large floor polygon beside a crate).
    const Vec3 d = glm::abs(found.position - point);
    if (d.x > halfExtents.x || d.y > halfExtents.y || d.z > halfExtents.z) return std::nullopt;
    found.polygon = ref;
    return found;
}

bool NavQuery::isOnMesh(const Vec3& point) const {
    const Vec3 search{kOnMeshHorizontal, kOnMeshVertical, kOnMeshHorizontal};
    const auto nearest = nearestPoint(point, search);
    if (!nearest) return false;
    const Vec3 d = nearest->position - point;
    // The search area is a box, but the sideways limit is a circle: an offset of 0.09 in both x
    // and z passes the box, yet its length of about 0.127 exceeds 0.1 and is refused.
    return std::hypot(d.x, d.z) <= kOnMeshHorizontal && std::abs(d.y) <= kOnMeshVertical;
}

PathStatus NavQuery::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    const auto start = nearestPoint(from, kPathEndSearch);
    const auto end = nearestPoint(to, kPathEndSearch);
    if (!start || !end) return PathStatus::None;
    int count = 0;
    const dtStatus status =
        query_->findPath(start->polygon, end->polygon, &start->position.x, &end->position.x, &walkFilter(),
                         polys_.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return PathStatus::None;
    // A partial path ends at the polygon closest to the goal; aim at the nearest
    // point of that polygon.
    Vec3 goal = end->position;
    // A corridor cut off at kMaxPathPolys also ends on another polygon than the goal's, so it
    // counts as partial too.
    const bool partial = polys_[count - 1] != end->polygon;
    if (partial) query_->closestPointOnPoly(polys_[count - 1], &end->position.x, &goal.x, nullptr);
    // Detour writes into the full-size buffer, which is then trimmed to the corners found.
    // Shrinking keeps the capacity, so a reused vector does not allocate again.
    corners.resize(kMaxPathPolys);
    int cornerCount = 0;
    query_->findStraightPath(&start->position.x, &goal.x, polys_.data(), count, &corners[0].x, nullptr,
                             nullptr, &cornerCount, kMaxPathPolys);
    corners.resize(static_cast<std::size_t>(cornerCount));
    return partial || dtStatusDetail(status, DT_PARTIAL_RESULT) ? PathStatus::Partial : PathStatus::Complete;
}

std::string describeNavPoint(const NavQuery* query, const Vec3& point) {
    if (!query) return formatPoint(point) + ": no navigation mesh is baked for this scene";
    if (query->isOnMesh(point)) return formatPoint(point) + " is on the navigation mesh";
    // The box reaches 10 along each axis, so a point near its corner can be reported up to about
    // 17.3 away.
    const auto nearest = query->nearestPoint(point, Vec3{kDescribeSearch});
    if (!nearest)
        return formatPoint(point) + " is off the navigation mesh, none within " +
               std::to_string(static_cast<int>(kDescribeSearch)) + " m";
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.2f",
                  static_cast<double>(glm::length(nearest->position - point)));
    return formatPoint(point) + " is off the navigation mesh; the nearest mesh point " +
           formatPoint(nearest->position) + " is " + distance + " m away";
}

}  // namespace nav
