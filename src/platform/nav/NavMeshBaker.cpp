#include "platform/nav/NavMeshBaker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

// The bake is Recast's single-mesh pipeline: rasterise the triangles into voxels,
// drop spans an agent cannot stand in (low ceilings, ledges), shrink the walkable
// area by the agent radius, split it into regions, trace their outlines and turn
// them into convex polygons with a height detail mesh; Detour then packs the
// result into a mesh it can query.
//
// Unreachable pieces. Voxelising a level also finds the tops of crates and
// containers walkable, each an island no soldier can get onto. After the polygon
// mesh is built its pieces (polygons connected through shared edges) are found;
// the largest piece, large pieces and the pieces under seed points are kept, the
// rest is cut out before Detour sees it, so queries never return a point on a
// crate top.
// Kept pieces are whole, so every neighbour of a kept polygon is kept too and
// the compaction only has to renumber.

namespace nav {

using engine::Vec3;

namespace {

// Keeps Recast's error messages so that a failed bake can say why.
class BakeContext : public rcContext {
  public:
    BakeContext() : rcContext(true) {}
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<std::size_t>(len));
    }
};

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// One mesh holds at most this many cells (4096 × 4096 at 0.2 m is 819 m square).
constexpr long long kMaxCells = 4096LL * 4096LL;

BakeResult failure(const std::string& what, const BakeContext& ctx) {
    BakeResult result;
    result.error = "navigation mesh bake failed: " + what;
    if (!ctx.errors.empty()) result.error += " (" + ctx.errors + ")";
    return result;
}

std::string metres(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
    return text;
}

const unsigned short* polyAt(const rcPolyMesh& mesh, int i) {
    return &mesh.polys[i * 2 * mesh.nvp];
}

int vertexCount(const rcPolyMesh& mesh, int i) {
    const unsigned short* p = polyAt(mesh, i);
    int n = 0;
    while (n < mesh.nvp && p[n] != RC_MESH_NULL_IDX) ++n;
    return n;
}

float polyArea(const rcPolyMesh& mesh, int i) {
    const unsigned short* p = polyAt(mesh, i);
    const int n = vertexCount(mesh, i);
    float twice = 0.f;
    for (int j = 0; j < n; ++j) {
        const unsigned short* a = &mesh.verts[p[j] * 3];
        const unsigned short* b = &mesh.verts[p[(j + 1) % n] * 3];
        twice += static_cast<float>(a[0]) * b[2] - static_cast<float>(b[0]) * a[2];
    }
    return std::abs(twice) * 0.5f * mesh.cs * mesh.cs;
}

// Horizontal distance from (x, z) to polygon i, 0 inside; and its height range.
float polyDistance(const rcPolyMesh& mesh, int i, float x, float z, float& minY, float& maxY) {
    const unsigned short* p = polyAt(mesh, i);
    const int n = vertexCount(mesh, i);
    bool inside = false;
    float nearest = std::numeric_limits<float>::max();
    minY = std::numeric_limits<float>::max();
    maxY = std::numeric_limits<float>::lowest();
    for (int j = 0; j < n; ++j) {
        const unsigned short* a = &mesh.verts[p[j] * 3];
        const unsigned short* b = &mesh.verts[p[(j + 1) % n] * 3];
        const float ax = mesh.bmin[0] + a[0] * mesh.cs, az = mesh.bmin[2] + a[2] * mesh.cs;
        const float bx = mesh.bmin[0] + b[0] * mesh.cs, bz = mesh.bmin[2] + b[2] * mesh.cs;
        const float y = mesh.bmin[1] + a[1] * mesh.ch;
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        // Crossing test: a line from the point towards +x crosses the outline an
        // odd number of times when the point is inside.
        if (((az > z) != (bz > z)) && x < ax + (bx - ax) * (z - az) / (bz - az)) inside = !inside;
        const float ex = bx - ax, ez = bz - az;
        const float len2 = ex * ex + ez * ez;
        const float t = len2 > 0.f ? std::clamp(((x - ax) * ex + (z - az) * ez) / len2, 0.f, 1.f) : 0.f;
        const float dx = ax + ex * t - x, dz = az + ez * t - z;
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    return inside ? 0.f : nearest;
}

// Labels each polygon with its piece; returns the number of pieces.
int labelPieces(const rcPolyMesh& mesh, std::vector<int>& piece) {
    piece.assign(static_cast<std::size_t>(mesh.npolys), -1);
    std::vector<int> stack;
    int pieces = 0;
    for (int start = 0; start < mesh.npolys; ++start) {
        if (piece[start] >= 0) continue;
        piece[start] = pieces;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const unsigned short* p = polyAt(mesh, i);
            for (int j = 0; j < mesh.nvp; ++j) {
                const unsigned short nei = p[mesh.nvp + j];
                if (nei == RC_MESH_NULL_IDX || (nei & 0x8000)) continue;
                if (piece[nei] < 0) {
                    piece[nei] = pieces;
                    stack.push_back(nei);
                }
            }
        }
        ++pieces;
    }
    return pieces;
}

// The piece a seed stands on: the polygon under it (or within a metre of it, for
// seeds close to a wall, outside the agent-radius margin) at about its height.
int pieceOfSeed(const rcPolyMesh& mesh, const std::vector<int>& piece, const Vec3& seed, float headroom) {
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i = 0; i < mesh.npolys; ++i) {
        float minY, maxY;
        const float d = polyDistance(mesh, i, seed.x, seed.z, minY, maxY);
        if (d > 1.f) continue;
        const float below = minY - seed.y, above = seed.y - maxY;
        const float dy = std::max({0.f, below, above});
        if (dy > headroom) continue;
        const float score = d + dy;
        if (score < bestScore) {
            bestScore = score;
            best = piece[i];
        }
    }
    return best;
}

void removePieces(rcPolyMesh& mesh, rcPolyMeshDetail& detail, const std::vector<int>& piece,
                  const std::vector<bool>& keepPiece) {
    std::vector<int> newIndex(static_cast<std::size_t>(mesh.npolys), -1);
    int kept = 0;
    for (int i = 0; i < mesh.npolys; ++i)
        if (keepPiece[piece[i]]) newIndex[i] = kept++;
    const int stride = 2 * mesh.nvp;
    for (int i = 0; i < mesh.npolys; ++i) {
        const int to = newIndex[i];
        if (to < 0) continue;
        std::copy_n(&mesh.polys[i * stride], stride, &mesh.polys[to * stride]);
        unsigned short* p = &mesh.polys[to * stride];
        for (int j = 0; j < mesh.nvp; ++j) {
            unsigned short& nei = p[mesh.nvp + j];
            if (nei != RC_MESH_NULL_IDX && !(nei & 0x8000)) nei = static_cast<unsigned short>(newIndex[nei]);
        }
        mesh.regs[to] = mesh.regs[i];
        mesh.flags[to] = mesh.flags[i];
        mesh.areas[to] = mesh.areas[i];
        std::copy_n(&detail.meshes[i * 4], 4, &detail.meshes[to * 4]);
    }
    mesh.npolys = kept;
    detail.nmeshes = kept;
}

}  // namespace

BakeResult bakeNavMesh(const NavGeometry& geometry, const BakeSettings& settings,
                       const std::vector<Vec3>& seeds, const BakeProgress& progress) {
    BakeContext ctx;
    auto report = [&](float done) {
        if (progress) progress(done);
    };
    if (geometry.empty()) return failure("the level has no static geometry", ctx);

    const float* verts = geometry.vertices().data();
    const int nverts = geometry.vertexCount();
    const int* tris = geometry.triangles().data();
    const int ntris = geometry.triangleCount();

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = settings.maxEdgeError;
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = settings.detailSampleDistance;
    cfg.detailSampleMaxError = settings.detailMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += settings.agentHeight;  // room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Geometry with no extent across (a lone wall) has nothing to stand on, and
    // Recast cannot voxelise it into an empty grid.
    if (cfg.width < 1 || cfg.height < 1)
        return failure("nothing in the level is walkable for the agent", ctx);
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells)
        return failure("the level is " + metres(cfg.bmax[0] - cfg.bmin[0]) + " by " +
                           metres(cfg.bmax[2] - cfg.bmin[2]) +
                           " m, too large for one mesh at a cell size of " + metres(cfg.cs) + " m",
                       ctx);

    Heightfield solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failure("out of memory for the voxel grid", ctx);
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
        return failure("could not voxelise the geometry", ctx);
    report(0.25f);

    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failure("could not build the walkable spans", ctx);
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return failure("could not keep clear of walls", ctx);
    report(0.4f);

    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failure("could not split the walkable area into regions", ctx);
    report(0.65f);

    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failure("could not trace the region outlines", ctx);
    PolyMesh polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return failure("could not build polygons", ctx);
    contours.reset();
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failure("could not build the height detail", ctx);
    chf.reset();
    report(0.85f);
    if (polys->npolys == 0) return failure("nothing in the level is walkable for the agent", ctx);

    if (settings.removeUnreachable) {
        std::vector<int> piece;
        const int pieces = labelPieces(*polys, piece);
        std::vector<float> pieceArea(static_cast<std::size_t>(pieces), 0.f);
        for (int i = 0; i < polys->npolys; ++i) pieceArea[piece[i]] += polyArea(*polys, i);
        std::vector<bool> keep(static_cast<std::size_t>(pieces), false);
        keep[std::max_element(pieceArea.begin(), pieceArea.end()) - pieceArea.begin()] = true;
        for (int p = 0; p < pieces; ++p)
            if (pieceArea[p] >= settings.keepPieceArea) keep[p] = true;
        for (const Vec3& seed : seeds) {
            const int p = pieceOfSeed(*polys, piece, seed, 0.5f * settings.agentHeight);
            if (p >= 0) keep[p] = true;
        }
        removePieces(*polys, *detail, piece, keep);
    }
    for (int i = 0; i < polys->npolys; ++i) {
        polys->areas[i] = 0;
        polys->flags[i] = kPolyWalk;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return failure("the mesh has " + std::to_string(polys->nverts) + " vertices and " +
                           std::to_string(polys->npolys) + " polygons, more than one mesh can hold",
                       ctx);
    std::string rejected;
    BakeResult result;
    result.mesh = NavMesh::fromTile(data, dataSize, settings, rejected);
    if (!result.mesh) return failure("the packed mesh was rejected: " + rejected, ctx);
    report(1.f);
    return result;
}

}  // namespace nav
