#pragma once
// The mission scene's file as the game loads it, assembled from data: the source
// assets/scenes/sources/NAME.json is the scene as a designer edits it (the mission controller,
// the player, the HUD and the panels, mostly instances of prefabs), with one entry
//
//   {"maps": "assets/maps"}
//
// among its objects where the maps go. Every map of assets/maps is built there in its order
// (MapObjects.h) and the mission controller's `Map` lists their roots; the rest of the source is
// taken as written, so its references may name the maps' objects ("Sand City Map/Sand City
// Levels"). A map added to the folder is in the scene the next time it is assembled.
#include <filesystem>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/scenefile/Json.h"

namespace game::maps {

// The document of scene `name` ({"objects": [...]}), checked by loading it through the scene
// loader: a fault of the source, a map or a prefab throws engine::SceneError naming the file
// and the place. `registry` knows every component type the files name.
engine::Json assembleMissionScene(const std::filesystem::path& assets, std::string_view name,
                                  const engine::ComponentRegistry& registry);

}  // namespace game::maps
