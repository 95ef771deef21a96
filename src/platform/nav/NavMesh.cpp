#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// Checking a tile. Detour lays a tile out as its header followed by arrays whose
// lengths the header's counts give (each padded to 4 bytes), and reads every
// count, index and point in it as it stands: a count that runs past the data, a
// polygon corner or neighbour out of range, a detail triangle pointing outside its
// polygon, a bounding-volume node that jumps out of the tree, a point that is not
// a number, a polygon none of whose detail edges lies on its outline: each is a
// read out of bounds or a null pointer in dtNavMesh::init or a later query. A
// tile from our own bake passes; the check is there for data read from a file,
// even one whose checksum holds (the fuzz target feeds it any bytes and then
// finds paths on what it accepts).

namespace nav {

namespace {

std::int64_t align4(std::int64_t n) {
    return (n + 3) & ~std::int64_t{3};
}

struct TileLayout {
    std::int64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, total;
};

TileLayout layoutOf(const dtMeshHeader& h) {
    TileLayout l{};
    std::int64_t at = align4(sizeof(dtMeshHeader));
    auto next = [&](std::int64_t count, std::int64_t itemSize) {
        const std::int64_t start = at;
        at += align4(count * itemSize);
        return start;
    };
    l.verts = next(h.vertCount, 3 * sizeof(float));
    l.polys = next(h.polyCount, sizeof(dtPoly));
    l.links = next(h.maxLinkCount, sizeof(dtLink));
    l.detailMeshes = next(h.detailMeshCount, sizeof(dtPolyDetail));
    l.detailVerts = next(h.detailVertCount, 3 * sizeof(float));
    l.detailTris = next(h.detailTriCount, 4);
    l.bvTree = next(h.bvNodeCount, sizeof(dtBVNode));
    next(h.offMeshConCount, sizeof(dtOffMeshConnection));
    l.total = at;
    return l;
}

template <class T>
T readAt(const unsigned char* data, std::int64_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// Metres from the origin: far beyond any level, well inside what squared distances hold.
constexpr float kMaxExtent = 1e6f;

std::string polygonNamed(int i, const char* what) {
    return "polygon " + std::to_string(i) + " " + what;
}

std::string headerProblem(const dtMeshHeader& h) {
    if (h.magic != DT_NAVMESH_MAGIC) return "the tile does not start as a navigation tile";
    if (h.version != DT_NAVMESH_VERSION)
        return "the tile is of navigation data version " + std::to_string(h.version) + ", not " +
               std::to_string(DT_NAVMESH_VERSION);
    for (const int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                            h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (count < 0) return "the tile has a negative count";
    if (h.x != 0 || h.y != 0 || h.layer != 0) return "the tile is not the mesh's only tile";
    // Detour threads a free list through the links before it makes any.
    if (h.polyCount == 0 || h.maxLinkCount == 0) return "the tile has no polygons or no room for links";
    // Our bakes make no off-mesh links; vertex indices are 16 bits.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "the tile has off-mesh links";
    if (h.vertCount > 0xffff) return "the tile has more vertices than polygons can name";
    if (h.detailMeshCount != h.polyCount) return "the tile's detail meshes do not match its polygons";
    // Queries divide by the tile's width and depth, quantise positions into 16 bits across
    // its bounds, and compare squared distances within it against the largest float.
    for (int axis = 0; axis < 3; ++axis) {
        const float low = h.bmin[axis], high = h.bmax[axis];
        const bool level = axis == 1;  // a level may be one flat floor
        if (!(std::abs(low) <= kMaxExtent && std::abs(high) <= kMaxExtent) || (level ? high < low : high <= low) ||
            !((high - low) * h.bvQuantFactor <= 65535.f) || !(h.bvQuantFactor > 0))
            return "the tile's bounds are out of range";
    }
    return {};
}

// Points are measured against each other in queries: a point that is not a number, or far
// outside the tile, makes every distance fail to compare and Detour follows a null pointer.
std::string pointsProblem(const unsigned char* data, std::int64_t at, int count, const dtMeshHeader& h) {
    constexpr float kMargin = 1.f;  // m: detail heights may stand a little proud of the bounds
    for (int i = 0; i < count; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const float v = readAt<float>(data, at + (3 * std::int64_t{i} + axis) * 4);
            if (!(v >= h.bmin[axis] - kMargin && v <= h.bmax[axis] + kMargin))
                return "a point of the tile lies outside its bounds";
        }
    return {};
}

std::string polygonProblem(const unsigned char* data, const TileLayout& l, const dtMeshHeader& h, int i) {
    const auto poly = readAt<dtPoly>(data, l.polys + i * static_cast<std::int64_t>(sizeof(dtPoly)));
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
        return polygonNamed(i, ("has " + std::to_string(poly.vertCount) + " corners").c_str());
    if (poly.getType() != DT_POLYTYPE_GROUND) return polygonNamed(i, "is not ground");
    for (int j = 0; j < poly.vertCount; ++j) {
        if (poly.verts[j] >= h.vertCount) return polygonNamed(i, "names a vertex beyond the tile's");
        const unsigned short nei = poly.neis[j];
        if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
            return polygonNamed(i, "names a neighbour beyond the tile's");
    }
    const auto detail =
        readAt<dtPolyDetail>(data, l.detailMeshes + i * static_cast<std::int64_t>(sizeof(dtPolyDetail)));
    if (std::int64_t{detail.vertBase} + detail.vertCount > h.detailVertCount ||
        std::int64_t{detail.triBase} + detail.triCount > h.detailTriCount)
        return polygonNamed(i, "has a detail mesh that runs past the tile's");
    bool outlined = false;
    for (int t = 0; t < detail.triCount; ++t) {
        const unsigned char* tri = data + l.detailTris + 4 * (std::int64_t{detail.triBase} + t);
        for (int k = 0; k < 3; ++k) {
            if (tri[k] >= poly.vertCount + detail.vertCount)
                return polygonNamed(i, "has a detail triangle that names a point beyond it");
            outlined = outlined || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY);
        }
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[2] == tri[0])
            return polygonNamed(i, "has a detail triangle without three corners");
    }
    // The closest point to a polygon from outside it is looked for along the edges of its
    // detail triangles that lie on its outline; Detour assumes there is one.
    if (!outlined) return polygonNamed(i, "has no detail triangle on its outline");
    return {};
}

std::string treeProblem(const unsigned char* data, const TileLayout& l, const dtMeshHeader& h) {
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = readAt<dtBVNode>(data, l.bvTree + i * static_cast<std::int64_t>(sizeof(dtBVNode)));
        const bool fits = node.i >= 0 ? node.i < h.polyCount
                                      : node.i != INT32_MIN && -std::int64_t{node.i} <= h.bvNodeCount - i;
        if (!fits) return "bounding-volume node " + std::to_string(i) + " points outside the tree";
    }
    return {};
}

std::string tileProblem(const unsigned char* data, int size) {
    if (!data || size < static_cast<int>(sizeof(dtMeshHeader))) return "the tile is shorter than its header";
    const auto h = readAt<dtMeshHeader>(data, 0);
    if (std::string problem = headerProblem(h); !problem.empty()) return problem;
    const TileLayout l = layoutOf(h);
    if (l.total != size)
        return "the tile's counts make " + std::to_string(l.total) + " bytes, but it has " + std::to_string(size);
    for (std::string problem : {pointsProblem(data, l.verts, h.vertCount, h),
                                pointsProblem(data, l.detailVerts, h.detailVertCount, h), treeProblem(data, l, h)})
        if (!problem.empty()) return problem;
    for (int i = 0; i < h.polyCount; ++i)
        if (std::string problem = polygonProblem(data, l, h, i); !problem.empty()) return problem;
    return {};
}

}  // namespace

std::shared_ptr<NavMesh> NavMesh::fromTile(unsigned char* data, int size, const BakeSettings& settings,
                                           std::string& error) {
    error = tileProblem(data, size);
    if (!error.empty()) {
        dtFree(data);
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) {
        dtFree(data);
        error = "out of memory for the mesh";
        return nullptr;
    }
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "Detour rejected the tile";
        return nullptr;
    }
    return std::shared_ptr<NavMesh>(new NavMesh(mesh, settings));
}

NavMesh::~NavMesh() {
    dtFreeNavMesh(mesh_);
}

namespace {
const dtMeshHeader& headerOf(const dtNavMesh& mesh) {
    return *mesh.getTile(0)->header;
}
}  // namespace

int NavMesh::polygonCount() const {
    return headerOf(*mesh_).polyCount;
}

engine::Vec3 NavMesh::boundsMin() const {
    const float* b = headerOf(*mesh_).bmin;
    return {b[0], b[1], b[2]};
}

engine::Vec3 NavMesh::boundsMax() const {
    const float* b = headerOf(*mesh_).bmax;
    return {b[0], b[1], b[2]};
}

std::span<const unsigned char> NavMesh::tileData() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    return {tile->data, static_cast<std::size_t>(tile->dataSize)};
}

}  // namespace nav
