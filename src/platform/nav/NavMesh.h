#pragma once
// A baked navigation mesh: the walkable surface of a level as convex polygons,
// with the agent size it was baked for. Immutable once made; shared by the
// scene's queries and crowd. Units: metres, y up.
#include <memory>
#include <span>
#include <string>

#include "platform/engine/Math.h"

class dtNavMesh;

namespace nav {

// Polygon flags. Queries and the crowd accept polygons that have kPolyWalk set.
inline constexpr unsigned short kPolyWalk = 0x01;

// The agent a mesh is baked for and how finely. The defaults fit the game's
// soldiers; cell sizes trade bake time and memory against how closely the mesh
// follows walls.
struct BakeSettings {
    float agentRadius = 0.4f;           // clearance kept from walls
    float agentHeight = 1.8f;           // headroom needed
    float agentClimb = 0.4f;            // highest ledge walked up or down
    float maxSlope = 45.f;              // degrees
    float cellSize = 0.2f;              // horizontal voxel size
    float cellHeight = 0.1f;            // vertical voxel size
    float minRegionArea = 2.f;          // m²: smaller islands not touching others are dropped
    float mergeRegionArea = 16.f;       // m²: regions smaller than this merge into neighbours
    float maxEdgeLength = 12.f;         // m: longest polygon edge along walls
    float maxEdgeError = 1.3f;          // cells: how far an edge may stray from the wall outline
    float detailSampleDistance = 1.2f;  // m: height sampling; 0 turns height detail off
    float detailMaxError = 0.1f;        // m: greatest height error of the detail mesh
    // Keep only the part of the mesh a soldier can reach: the largest connected
    // piece, every piece under a seed point and every piece of at least
    // `keepPieceArea` (other maps of the same scene, a courtyard behind a wall).
    // Off keeps unreachable tops of crates and containers as islands.
    bool removeUnreachable = true;
    float keepPieceArea = 400.f;  // m²; the top of a 12 m container is about 18 m²

    friend bool operator==(const BakeSettings&, const BakeSettings&) = default;
};

// Every setting with its name, in one fixed order (a baked file stores them so):
// f(name, field) with field a float or a bool, const as `settings` is.
template <class Settings, class F>
void forEachSetting(Settings& settings, F&& f) {
    f("agentRadius", settings.agentRadius);
    f("agentHeight", settings.agentHeight);
    f("agentClimb", settings.agentClimb);
    f("maxSlope", settings.maxSlope);
    f("cellSize", settings.cellSize);
    f("cellHeight", settings.cellHeight);
    f("minRegionArea", settings.minRegionArea);
    f("mergeRegionArea", settings.mergeRegionArea);
    f("maxEdgeLength", settings.maxEdgeLength);
    f("maxEdgeError", settings.maxEdgeError);
    f("detailSampleDistance", settings.detailSampleDistance);
    f("detailMaxError", settings.detailMaxError);
    f("removeUnreachable", settings.removeUnreachable);
    f("keepPieceArea", settings.keepPieceArea);
}

class NavMesh {
  public:
    // A mesh of one tile of Detour data, as a bake packs it and a baked file keeps
    // it. Takes `data` (allocated with dtAlloc) whatever happens. The data is checked
    // before Detour sees it (Detour trusts every count and index in it): null, with
    // `error` saying what is wrong, when it does not hold together.
    static std::shared_ptr<NavMesh> fromTile(unsigned char* data, int size, const BakeSettings& settings,
                                             std::string& error);

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const BakeSettings& settings() const { return settings_; }
    int polygonCount() const;
    engine::Vec3 boundsMin() const;
    engine::Vec3 boundsMax() const;
    // The tile's bytes, as fromTile took them: what a baked file stores.
    std::span<const unsigned char> tileData() const;

    // Detour's view, for the queries and the crowd. Detour's API is not const
    // correct; nothing here changes the mesh.
    dtNavMesh& detour() const { return *mesh_; }

  private:
    NavMesh(dtNavMesh* mesh, const BakeSettings& settings) : mesh_(mesh), settings_(settings) {}

    dtNavMesh* mesh_;
    BakeSettings settings_;
};

}  // namespace nav
