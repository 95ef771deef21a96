#pragma once
// A map as its designer writes it: assets/maps/NAME.json names the map's root object, its place
// in the mission's list of maps, where it lies in the world (maps sit side by side, never on top
// of each other, so one navigation bake serves them all), its ground, the player's start, the
// pieces placed from assets/prefabs/, and per level the NPCs, their patrol routes and the kill
// target. The reader checks everything a scene could not show: a bad file is refused whole with
// "FILE: place: reason".
//
// Every file in assets/maps is a map of the mission scene: a map added there is in the game once
// the scene is assembled again (tools/make_gameplay_scene). Its "order" is its entry in the
// mission controller's `Map` list, which the modes name their maps by; the maps' orders run 0, 1,
// 2, ... with none left out or taken twice.
//
//   {"root": "Sand City Map", "order": 0, "levelsParent": "Sand City Levels", "origin": [0, 0, 0],
//    "ground": {"center": [0, 20], "size": [80, 80], "color": [0.76, 0.66, 0.46, 1],
//               "edgeWall": 4, "killFloor": -20},
//    "playerStart": {"position": [0, 0, 0], "yaw": 0},
//    "ambience": ["wind"],
//    "pieces": [{"piece": "House", "name": "Bakery", "position": [12, 0, 20], "yaw": 90},
//               {"piece": "Wall", "position": [0, 0, 8], "color": [0.4, 0.4, 0.4, 1], "material": "Concrete"}],
//    "levels": [{"target": 3,
//                "routes": {"Market": [[0, 0, 10], [0, 0, 30]]},
//                "npcs": [{"name": "Soldier 1", "position": [4, 0, 14], "route": "Market"}],
//                "moveTriggers": [{"name": "Market Alarm", "position": [0, 0, 20], "size": [12, 3, 4],
//                                  "npcs": ["Soldier 1"], "destination": [6, 0, 30],
//                                  "faceTowards": [0, 0, 20]}]}]}
//
// A map without levels has one group of NPCs instead, "npcs" (and their "routes") at the top.
//
// A map that hosts team deathmatch adds its teams' spawn points, and the survival arena its
// waves' spawn points:
//
//   "teamDeathmatch": {"root": "TDM", "playerSpawnPoint": [0, 0, -6], "respawnDelay": 3,
//                      "redTeamHunts": false,
//                      "spawners": [{"name": "Green Spawner 1", "team": "green", "position": [-6, 0, -4],
//                                    "alive": 3}]},
//   "survival": {"firstWaveSize": 4, "waveGrowth": 2, "hitPointsGrowth": 20, "pauseSeconds": 5,
//                "damage": 2, "spread": 2.5, "waveText": "UI Canvas/SurvivalModePanel/Wave",
//                "spawners": [{"name": "Wave Spawner 1", "position": [-30, 0, 50]}]}
//
// ("waveText": the path of the scene's text that counts the waves, if any.)
//
// A shooting range makes its one NPC group the round's targets, against its clock, and names the
// scene's HUD panel that shows the time and the targets down (paths, all optional):
//
//   "range": {"seconds": 60, "panel": "UI Canvas/RangePanel", "clockText": "UI Canvas/RangePanel/Clock",
//             "targetsText": "UI Canvas/RangePanel/Targets"}
//
// The ground's edges carry an unseen wall `edgeWall` high (0: they are open), so no one walks or
// jumps off the map; a player who still gets below `killFloor` (under the map's origin) has left
// the world and dies there, as a death in his mode ends.
//
// Positions are local to the map's origin; yaw is degrees about the up axis.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/scenefile/Json.h"

namespace game::maps {

struct PiecePlacement {
    std::string piece;  // prefab name under assets/prefabs
    std::string name;
    engine::Vec3 position{0};
    float yaw = 0;
    engine::Vec3 scale{1};
    std::optional<engine::Color> color;  // paints every mesh of the piece
    std::optional<std::string> material;  // a surface for every mesh of the piece ("Concrete")
};

struct NpcPlacement {
    std::string name;
    engine::Vec3 position{0};
    float yaw = 0;
    int faction = 2;           // 1 the player's side, 2 and 3 hostile
    float hitPoints = 100;
    float damage = 4;          // per round of its gun
    float spread = 1.2f;       // degrees at point-blank range: lower aims better
    float spawnChance = 1;     // below 1: an extra that may not be there
    std::string route;         // a route of its level; empty: it holds its post
    bool standWatch = false;   // keeps its post even with a route
    bool hunt = false;         // hunts the player across the map
    bool follow = false;       // a squad mate following the player
    float shootRange = 15;
    float attackRange = 30;
    std::string voice;         // whose lines it speaks ("alpha"); empty: the prefab draws one
    std::string gun;           // its gun's class, heard as "shot_<gun>" ("sniper") and carried with
                               // that class's kit (a sniper's hat and scope); empty: the prefab's
};

// Where a spawner brings NPCs in: a team's spawn point in team deathmatch, a wave's in survival.
struct SpawnerPlacement {
    std::string name;
    engine::Vec3 position{0};
    bool greenTeam = false;  // team deathmatch: the player's side (following him); else red
    int alive = 0;           // team deathmatch: members kept alive at once from this point
};

// Team deathmatch played on this map: a root of its own at the map's origin (shown in that mode
// only), the player's spawn point and both teams' spawners.
struct TeamDeathmatchPlan {
    std::string root;
    engine::Vec3 playerSpawnPoint{0};
    float respawnDelay = 3;  // seconds from a death to the member's return
    // Hunting, red runs at the player alone and never turns on his squad, which then cannot
    // fall; holding its spawn instead, red fights whoever comes, so green's losses score too.
    bool redTeamHunts = true;
    std::vector<SpawnerPlacement> spawners;
};

// Survival on this map: the waves' spawn points (in the map's NPC group) and how waves grow; the
// numbers left out keep the wave rules' own defaults.
struct SurvivalPlan {
    int firstWaveSize = 0;
    int waveGrowth = 0;
    float hitPointsGrowth = 0;
    float pauseSeconds = 0;
    float damage = 0;  // per round of a raider's gun; 0: the soldier's own
    float spread = 0;  // its base spread, degrees; 0: the soldier's own
    std::string waveText;  // path of the scene's wave counter; empty: none
    std::vector<SpawnerPlacement> spawners;
};

// The round of a shooting range: every target of its NPC group down before the clock runs out.
struct RangePlan {
    float seconds = 0;  // the round's length
    std::string panel;  // paths of the scene's HUD panel and its two texts; empty: none
    std::string clockText;
    std::string targetsText;
};

struct Route {
    std::string name;
    std::vector<engine::Vec3> points;
};

// A volume of the level that sends some of its NPCs somewhere when the player steps in: guards
// rushing to a doorway as he enters their street. The volume is an upright box standing on
// `position`, square to the world axes (the trigger tests the player's feet against its bounds).
struct MoveTriggerPlan {
    std::string name;
    engine::Vec3 position{0};  // the middle of the volume's floor
    engine::Vec3 size{4, 3, 4};
    std::vector<std::string> npcs;  // names of NPCs of the same level
    engine::Vec3 destination{0};
    std::optional<engine::Vec3> faceTowards;  // where they look once there
    bool runToPos = true;    // run there and hold (false: walk there as their new post)
    bool everyEntry = false; // fire on each entry, not only the first
};

struct LevelPlan {
    int target = 0;  // kills that win the level
    std::vector<Route> routes;
    std::vector<NpcPlacement> npcs;
    std::vector<MoveTriggerPlan> moveTriggers;

    // Hostile NPCs that are there on every run (spawn chance 1): the most a target may ask.
    int sureEnemies() const;
};

struct MapPlan {
    std::string file;          // where it was read from, for messages
    std::string name;          // the file's name without ".json" ("Sand City")
    std::string root;          // the map's root object
    int order = 0;             // its entry in the mission's `Map` list
    std::string levelsParent;  // the object holding its levels (or its one NPC group)
    engine::Vec3 origin{0};
    engine::Vec2 groundCenter{0};
    engine::Vec2 groundSize{80};
    engine::Color groundColor{0.5f, 0.5f, 0.5f, 1};
    std::string groundMaterial = "Plain";  // a surface the renderer knows by name
    float edgeWall = 4;     // height of the unseen wall round the ground; 0: open edges
    float killFloor = -20;  // below the origin: the player down there has left the world
    engine::Vec3 playerStart{0};
    float playerYaw = 0;
    std::vector<std::string> ambience;
    std::vector<PiecePlacement> pieces;
    std::vector<LevelPlan> levels;  // a map without levels has one NPC group in levels[0]
    bool hasLevels = true;
    std::optional<TeamDeathmatchPlan> teamDeathmatch;
    std::optional<SurvivalPlan> survival;
    std::optional<RangePlan> range;
};

// Reads one map file; throws engine::SceneError "FILE: place: reason".
MapPlan readMapFile(const std::filesystem::path& path);
// The same from a parsed document; `file` names it in errors.
MapPlan parseMapPlan(const engine::Json& document, const std::string& file);

// Every map of `folder` (NAME.json each), in their order. Also refuses maps that cannot share the
// scene: orders with a gap or taken twice, a root name taken twice, grounds that overlap. Throws
// engine::SceneError naming the file (or the folder) and what is wrong.
std::vector<MapPlan> readMapFolder(const std::filesystem::path& folder);

}  // namespace game::maps
