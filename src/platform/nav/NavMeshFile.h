#pragma once
// A navigation mesh baked ahead: a scene's mesh as a file, assets/navmeshes/NAME.navmesh,
// so that loading the scene reads it in a millisecond instead of baking for a quarter
// of a second. Written by tools/bake_navmeshes; read while a scene loads (any thread).
//
// The file, little-endian:
//   "DMNAVMSH"  format (u32)  Detour tile version (u32)
//   the bake settings (forEachSetting order: floats as f32, flags as u32 0/1)
//   bake input hash (u64)  tile size (u32)  stored size (u32)  tile crc32 (u32)
//   crc32 of the header so far (u32)
//   the tile, deflated (stored size bytes), and nothing after it
//
// A file is used only when it is whole (both checksums hold), of this format, baked
// with the settings asked for from the same bake input (hash), and its tile holds
// together; otherwise the reason says which, and the caller bakes instead.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace nav {

inline constexpr std::uint32_t kNavMeshFileFormat = 1;

// Where the mesh of scene `sceneName` is baked ahead, under `folder`.
std::filesystem::path bakedMeshPath(const std::filesystem::path& folder, std::string_view sceneName);

// What a bake is made from, as one number: the geometry bit for bit and the seeds. Any
// change to either (a piece moved by a millimetre, a soldier placed elsewhere) changes it.
std::uint64_t bakeInputHash(const NavGeometry& geometry, const std::vector<engine::Vec3>& seeds);

std::string encodeNavMeshFile(const NavMesh& mesh, std::uint64_t inputHash);
// The same from a tile's bytes as they are, checked by nothing (tests make bad tiles so).
std::string encodeNavMeshFile(std::span<const unsigned char> tile, const BakeSettings& settings,
                              std::uint64_t inputHash);

struct BakedMeshRead {
    enum class Status {
        Loaded,   // `mesh` is the file's
        Missing,  // no file
        Damaged,  // not such a file, cut short, a checksum fails, a tile that does not hold together
        Stale,    // whole, but of another format, other settings or other bake input
    };
    Status status = Status::Missing;
    std::shared_ptr<NavMesh> mesh;
    std::string why;  // for all but Loaded: what is wrong, naming the file
};

// `fileName` names the file in `why`.
BakedMeshRead decodeNavMeshFile(std::string_view bytes, const std::string& fileName, const BakeSettings& settings,
                                std::uint64_t inputHash);
BakedMeshRead readNavMeshFile(const std::filesystem::path& path, const BakeSettings& settings,
                              std::uint64_t inputHash);
// Writes through a temporary beside it, so a failed write leaves no half file; the reason on failure.
std::string writeNavMeshFile(const std::filesystem::path& path, const NavMesh& mesh, std::uint64_t inputHash);

}  // namespace nav
