#pragma once
// What a level designer must not get wrong and cannot see in a still picture: every place an
// NPC stands, walks or appears on the navigation mesh and joined to where the player starts,
// and every level's kill target within the NPCs sure to be there. Each problem is one line that
// names the map, the level and the object.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class SceneObject;
}
namespace nav {
class NavQuery;
}

namespace game::maps {

// One map to check: its objects below `root` (levels included, active or not) against the
// player's start.
struct ReachArea {
    std::string map;
    engine::Vec3 start{0};
    const engine::SceneObject* root = nullptr;
};

// Objects below the area's root that an NPC or the player must reach: NPCs, spawners, waypoints
// of routes, spawn points, move triggers (where the player steps in) and their destinations. Problems read "MAP: PATH at (x, y, z): REASON".
std::vector<std::string> reachabilityProblems(const nav::NavQuery& query, const ReachArea& area);

// Each level below `levelsParent` (children with a "KillCanvas" whose text is the target):
// a problem when the target asks more kills than the hostile NPCs with a spawn chance of 1.
std::vector<std::string> killTargetProblems(const std::string& map, const engine::SceneObject& levelsParent);

}  // namespace game::maps
