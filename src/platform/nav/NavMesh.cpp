/*
 * Holds a baked Detour mesh with its settings, polygon count and bounds, and owns it: the
 * destructor frees the constructor's pointer.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>

namespace nav {

NavMesh::NavMesh(dtNavMesh* mesh, const BakeSettings& settings, int polygonCount,
                 const engine::Vec3& boundsMin, const engine::Vec3& boundsMax)
    : mesh_(mesh),
      settings_(settings),
      polygonCount_(polygonCount),
      boundsMin_(boundsMin),
      boundsMax_(boundsMax) {}

NavMesh::~NavMesh() {
    dtFreeNavMesh(mesh_);
}

}  // namespace nav
