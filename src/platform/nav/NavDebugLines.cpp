/*
 * Turns a navigation mesh and a crowd into coloured line segments, appended to the caller's list
 * without clearing it. The mesh pass walks the polygons of each tile and emits their edges; the
 * agent pass emits a ring, a velocity line and a chain of steering corners per live agent. Both
 * raise their points by kLift.
 */
#include "platform/nav/NavDebugLines.h"

#include <DetourNavMesh.h>

#include <cmath>

#include "platform/nav/Crowd.h"
#include "platform/nav/NavMesh.h"

namespace nav {

using engine::Vec3;

namespace {

constexpr Vec3 kLift{0.f, 0.05f, 0.f};
constexpr int kRingSegments = 12;

Vec3 vertex(const dtMeshTile& tile, unsigned short index) {
    const float* v = &tile.verts[index * 3];
    return Vec3{v[0], v[1], v[2]} + kLift;
}

}  // namespace

void appendMeshLines(const NavMesh& mesh, std::vector<DebugLine>& lines) {
    const dtNavMesh& detour = mesh.detour();
    for (int t = 0; t < detour.getMaxTiles(); ++t) {
        const dtMeshTile* tile = detour.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are two-point links with no outline to draw.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            for (int e = 0; e < poly.vertCount; ++e) {
                // Neighbour numbers are one-based and 0 means none: polygon 3 with value 2 borders
                // polygon 1, and as 1 < 3 that edge was already emitted from there.
                const unsigned short neighbour = poly.neis[e];
                // Inner edges are drawn once, from the polygon with the lower index.
                if (neighbour != 0 && (neighbour & DT_EXT_LINK) == 0 && neighbour - 1 < p) continue;
                const Vec3 a = vertex(*tile, poly.verts[e]);
                const Vec3 b = vertex(*tile, poly.verts[(e + 1) % poly.vertCount]);
                lines.push_back({a, b, neighbour == 0 ? kMeshEdgeColor : kPolygonEdgeColor});
            }
        }
    }
}

void appendAgentLines(const Crowd& crowd, std::vector<DebugLine>& lines) {
    crowd.forEachAgent([&](AgentId agent) {
        const Vec3 at = crowd.position(agent) + kLift;
        const float radius = crowd.params(agent).radius;
        for (int i = 0; i < kRingSegments; ++i) {
            const float a0 = 2.f * glm::pi<float>() * static_cast<float>(i) / kRingSegments;
            const float a1 = 2.f * glm::pi<float>() * static_cast<float>(i + 1) / kRingSegments;
            lines.push_back({at + Vec3{std::sin(a0), 0.f, std::cos(a0)} * radius,
                             at + Vec3{std::sin(a1), 0.f, std::cos(a1)} * radius, kAgentColor});
        }
        // Metres per second drawn as metres: the line ends where the agent would be after one
        // second at this velocity.
        lines.push_back({at, at + crowd.velocity(agent), kVelocityColor});
        Vec3 corners[4];
        const int n = crowd.steeringCorners(agent, corners, 4);
        Vec3 from = at;
        // Each leg starts where the last one ended; with no corners nothing is drawn.
        for (int i = 0; i < n; ++i) {
            lines.push_back({from, corners[i] + kLift, kCornerColor});
            from = corners[i] + kLift;
        }
    });
}

}  // namespace nav
