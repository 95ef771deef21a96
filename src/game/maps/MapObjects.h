#pragma once
// The scene objects of the maps as their files describe them (MapFile.h), for the tool that
// assembles the mission scene: each map's root with its "Player Start", ground, pieces, ambience
// and levels (or its one group of NPCs), then the survival waves, the range's round and the
// team-deathmatch roots of the maps that host them. Pieces and NPCs are instances of their prefabs under
// assets/prefabs, and the builder remembers which, so that the scene writer writes them as
// instances with the fields where they differ.
//
// A map names things the scene file cannot check by itself: a piece's prefab, a ground surface,
// an NPC's gun and voice, the ambience; a misspelt one stops the build with the file and the
// name (SceneError).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/maps/MapFile.h"
#include "platform/engine/scenefile/SceneFileWriter.h"

namespace engine {
class AudioClipLibrary;
class Scene;
class SceneFileLoader;
class SceneObject;
}  // namespace engine

namespace game::maps {

class MapBuilder {
  public:
    // Prefabs come from `prefabs`; the sounds a map names are looked up in `sounds`. Both must
    // outlive the builder.
    MapBuilder(const engine::SceneFileLoader& prefabs, engine::AudioClipLibrary& sounds);

    // Adds the roots of `maps` to `scene` in their order, then the team-deathmatch roots.
    void build(const std::vector<MapPlan>& maps, engine::Scene& scene);
    // Adds `plan`'s map as scenery to `scene`, active: its ground and pieces with their shade, and
    // nothing to walk on (no collider of it is level geometry for a navigation bake), no edges,
    // soldiers or sounds; a world to be seen behind a menu.
    void buildScenery(const MapPlan& plan, engine::Scene& scene);

    // The prefab that `o` is an instance of, with a fresh tree of it; no name for any other
    // object. Valid while the objects built live (a freed object's address may come back).
    engine::PrefabSource prefabOf(const engine::SceneObject& o) const;

  private:
    void buildMap(const MapPlan& plan, engine::Scene& scene);
    void pieces(engine::SceneObject& map, const MapPlan& plan);
    void npc(const MapPlan& plan, engine::SceneObject& parent, const NpcPlacement& n,
             const std::map<std::string, engine::SceneObject*>& routes);
    void ambience(engine::SceneObject& map, const MapPlan& plan);
    void survivalWaves(engine::Scene& scene, const MapPlan& plan);
    void rangeRound(engine::Scene& scene, const MapPlan& plan);
    void teamDeathmatch(engine::Scene& scene, const MapPlan& plan);
    std::shared_ptr<engine::SceneObject> instance(const std::string& prefab);

    const engine::SceneFileLoader& prefabs_;
    engine::AudioClipLibrary& sounds_;
    std::map<const engine::SceneObject*, std::string> instances_;  // instance roots and their prefab
};

}  // namespace game::maps
