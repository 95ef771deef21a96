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
// of routes, spawn points, move triggers (where the player steps in) and their destinations.
// Problems read "MAP: PATH at (x, y, z): REASON".
std::vector<std::string> reachabilityProblems(const nav::NavQuery& query, const ReachArea& area);

// Each level below `levelsParent` (children with a "KillCanvas" whose text is the target):
// a problem when the target asks more kills than the hostile NPCs with a spawn chance of 1.
std::vector<std::string> killTargetProblems(const std::string& map, const engine::SceneObject& levelsParent);

// Open ground: the ground of the map's built-up area (its "Ground" within the bounds of its
// "Pieces") that the player can walk to from his start, sampled every `step` metres, each point
// against the nearest cover (a piece's collider standing on the ground at least chest-high to a
// crouching player). One problem per map when some point lies farther than `spacing` from any
// cover: "MAP: open ground at (x, z), D m from cover (N points beyond S m)".
std::vector<std::string> openGroundProblems(const nav::NavQuery& query, const ReachArea& area, float spacing,
                                            float step = 2);

}  // namespace game::maps
