#pragma once
// Debug drawing of navigation as coloured line segments, for the renderer and
// for screenshots: the mesh's polygon outlines and, per agent, a ring of its
// radius, its velocity, and the corners it steers for.
#include <vector>

#include "platform/engine/Math.h"

namespace nav {

class Crowd;
class NavMesh;

struct DebugLine {
    engine::Vec3 from{0.f};
    engine::Vec3 to{0.f};
    engine::Color color;
};

inline constexpr engine::Color kMeshEdgeColor{0.1f, 0.4f, 0.9f, 1.f};      // outline of the walkable area
inline constexpr engine::Color kPolygonEdgeColor{0.4f, 0.7f, 1.f, 0.35f};  // edges between polygons
inline constexpr engine::Color kAgentColor{1.f, 0.85f, 0.1f, 1.f};
inline constexpr engine::Color kVelocityColor{0.2f, 1.f, 0.2f, 1.f};
inline constexpr engine::Color kCornerColor{1.f, 0.3f, 0.2f, 1.f};

// Lines lie a few centimetres above the surface so that they are not hidden in it.
void appendMeshLines(const NavMesh& mesh, std::vector<DebugLine>& lines);
void appendAgentLines(const Crowd& crowd, std::vector<DebugLine>& lines);

}  // namespace nav
