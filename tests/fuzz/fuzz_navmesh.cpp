// A navigation mesh baked ahead (assets/navmeshes/NAME.navmesh), and the Detour tile inside it:
// any bytes as a file are refused or read, and any bytes as a tile make a mesh only when it holds
// together, one that paths can then be found on without reading out of bounds.
#include <DetourAlloc.h>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "platform/nav/NavMeshFile.h"
#include "platform/nav/NavQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nav::decodeNavMeshFile(fuzz::textOf(data, size), "Fuzz.navmesh", {}, 0);

    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size) + 1, DT_ALLOC_PERM));
    std::memcpy(tile, data, size);
    std::string error;
    const std::shared_ptr<nav::NavMesh> mesh = nav::NavMesh::fromTile(tile, static_cast<int>(size), {}, error);
    if (!mesh) return 0;
    const nav::NavQuery query(mesh);
    const engine::Vec3 low = mesh->boundsMin(), high = mesh->boundsMax();
    std::vector<engine::Vec3> corners;
    query.findPath(low, high, corners);
    query.findPath((low + high) * 0.5f, low, corners);
    query.isOnMesh((low + high) * 0.5f);
    return 0;
}
