/*
 * Checks a built map scene against its navigation mesh and returns each fault as a line of text;
 * an empty list means nothing was found. The three public checks share no state. The two that use
 * the mesh first snap the player's start onto it, then ask for a path from there to each point of
 * interest, while the kill target check only counts NPCs in the scene tree. Helpers above them
 * walk the tree, name objects for the messages and reduce colliders to flat rectangles for
 * measuring distance to cover.
 */
#include "game/maps/Reachability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "game/npc/AI.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/NpcMoveTrigger.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/nav/NavQuery.h"
#include "platform/physics/BoxCollider.h"

namespace game::maps {

namespace {

// How far off the mesh a placed point may be: an agent put there snaps onto it. Less than a
// wall's thickness plus the margin kept from walls, so a point inside a wall is off.
constexpr engine::Vec3 kPlacementTolerance{0.5f, 1.f, 0.5f};

// Climbs from the object to the root, putting each parent's name in front; the root itself is left
// out. An object outside the root gets its path from the top of its own tree.
std::string pathBelow(const engine::SceneObject& o, const engine::SceneObject* root) {
    std::string path = o.name();
    for (const engine::SceneObject* p = o.parent(); p && p != root; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::string at(const engine::Vec3& p) {
    char text[64];
    std::snprintf(text, sizeof text, " at (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

// Visits children depth first, each parent before its own children. The starting object is not
// visited.
void eachBelow(const engine::SceneObject& o, const std::function<void(const engine::SceneObject&)>& f) {
    for (const auto& c : o.children()) {
        f(*c);
        eachBelow(*c, f);
    }
}

bool isSpawnPoint(const engine::SceneObject& o) {
    const std::string& n = o.name();
    // 10 is the length of "SpawnPoint", and the size test keeps the subtraction from wrapping on
    // shorter names. "PlayerSpawnPoint" matches, "SpawnPoint 1" does not.
    return n.size() >= 10 && n.compare(n.size() - 10, 10, "SpawnPoint") == 0;
}

// A cover's footprint on the ground, in world x and z (a turned piece's bounds: a little generous).
struct Footprint {
    float minX, maxX, minZ, maxZ;
    float distanceTo(float x, float z) const {
        // Each axis gives 0 while the point is between the two edges, so a point inside is at
        // distance 0. With x from 2 to 6 and z from 0 to 4, the point (9, 8) gives 3 and 4, hence
        // 5.
        const float dx = std::max({minX - x, 0.f, x - maxX});
        const float dz = std::max({minZ - z, 0.f, z - maxZ});
        return std::hypot(dx, dz);
    }
};

// Cover hides a crouching player (about a metre) and stands on the ground: a catwalk overhead
// or a lintel is no cover.
constexpr float kCoverHeight = 1.f;
// With the ground at 0, a box from 0.4 to 1.2 counts as cover. One from 2 to 2.5 starts too high,
// and one from 0 to 0.6 ends too low.
constexpr float kCoverFoot = 0.5f;

std::vector<Footprint> coverBelow(const engine::SceneObject& pieces, float groundY) {
    std::vector<Footprint> cover;
    std::vector<engine::Vec3> vertices;
    std::vector<std::uint32_t> indices;
    eachBelow(pieces, [&](const engine::SceneObject& o) {
        const auto* box = o.getComponent<physics::BoxCollider>();
        if (!box || box->isTrigger) return;
        vertices.clear();
        indices.clear();
        box->appendWorldTriangles(vertices, indices);
        if (vertices.empty()) return;
        // The bounds start inside out so that the first vertex sets both. It has to be lowest(),
        // because min() of a float is the smallest positive value and would spoil negative
        // coordinates.
        engine::Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const engine::Vec3& v : vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
        if (lo.y > groundY + kCoverFoot || hi.y < groundY + kCoverHeight) return;
        cover.push_back({lo.x, hi.x, lo.z, hi.z});
    });
    return cover;
}

// The built-up area: the ground (`centre`, `size`) within the cover's bounds; beyond the town
// walls or the fences the ground only runs out to the map's edge.
Footprint builtUpArea(const engine::Vec3& centre, const engine::Vec3& size,
                      const std::vector<Footprint>& cover) {
    Footprint built{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (const Footprint& f : cover)
        built = {std::min(built.minX, f.minX), std::max(built.maxX, f.maxX), std::min(built.minZ, f.minZ),
                 std::max(built.maxZ, f.maxZ)};
    // Clips the cover's bounds to the ground: ground from -40 to 40 with cover from -30 to 45
    // leaves -30 to 40.
    return {std::max(centre.x - size.x / 2, built.minX), std::min(centre.x + size.x / 2, built.maxX),
            std::max(centre.z - size.z / 2, built.minZ), std::min(centre.z + size.z / 2, built.maxZ)};
}

// A complete path from `from` that ends where it was asked to.
bool joined(const nav::NavQuery& query, const engine::Vec3& from, const engine::Vec3& to,
            std::vector<engine::Vec3>& corners) {
    // The end of the path is measured as well as its status, so a path that stops more than 0.3 m
    // short does not count. `corners` is a buffer the callers reuse between queries.
    return query.findPath(from, to, corners) == nav::PathStatus::Complete && !corners.empty() &&
           glm::distance(corners.back(), to) <= 0.3f;
}

}  // namespace

std::vector<std::string> reachabilityProblems(const nav::NavQuery& query, const ReachArea& area) {
    std::vector<std::string> problems;
    const auto start = query.nearestPoint(area.start, kPlacementTolerance);
    // Every other check needs a path from the start, so without one this single problem is the
    // whole answer.
    if (!start) {
        problems.push_back(area.map + ": the player's start" + at(area.start) + " is off the navigation mesh");
        return problems;
    }
    std::vector<engine::Vec3> corners;
    auto check = [&](const engine::SceneObject& o, const engine::Vec3& p) {
        const std::string what = area.map + ": " + pathBelow(o, area.root) + at(p);
        const auto onMesh = query.nearestPoint(p, kPlacementTolerance);
        if (!onMesh) {
            problems.push_back(what + " is off the navigation mesh");
            return;
        }
        // The path runs to the snapped point, not the placed one: snapping may move a point by
        // more than the 0.3 m that `joined` allows.
        if (!joined(query, start->position, onMesh->position, corners))
            problems.push_back(what + " cannot be reached from the player's start");
    };
    eachBelow(*area.root, [&](const engine::SceneObject& o) {
        // One condition for all three kinds, so an object that is several of them is checked once
        // here.
        if (o.getComponent<fps::NpcAgent>() || o.getComponent<fps::NpcSpawner>() || isSpawnPoint(o))
            check(o, o.transform().position());
        // A move trigger the player cannot step into never fires; a destination off the mesh
        // leaves its NPCs running at a wall.
        if (const auto* trigger = o.getComponent<fps::NpcMoveTrigger>()) {
            check(o, o.transform().position());
            // An unset destination is skipped, and one shared by two triggers is checked for each.
            if (const engine::SceneObject* spot = trigger->destination.get())
                check(*spot, spot->transform().position());
        }
        if (const auto* route = o.getComponent<fps::WaypointGroup>())
            for (const auto& w : route->waypoints)
                if (const engine::SceneObject* point = w.get()) check(*point, point->transform().position());
    });
    return problems;
}

std::vector<std::string> openGroundProblems(const nav::NavQuery& query, const ReachArea& area, float spacing,
                                            float step) {
    std::vector<std::string> problems;
    const std::string& map = area.map;
    const engine::SceneObject& root = *area.root;
    const auto startOnMesh = query.nearestPoint(area.start, kPlacementTolerance);
    if (!startOnMesh) return problems;  // reachabilityProblems says so
    const engine::Vec3 start = startOnMesh->position;
    std::vector<engine::Vec3> corners;
    const engine::SceneObject* ground = root.findChild("Ground");
    const engine::SceneObject* pieces = root.findChild("Pieces");
    if (!ground || !pieces) {
        problems.push_back(map + ": no \"Ground\" or \"Pieces\" to check for cover");
        return problems;
    }
    const engine::Vec3 centre = ground->transform().position();
    // The world scale is taken as the size in metres, which holds for a ground object one unit
    // wide at scale 1.
    const engine::Vec3 size = ground->transform().worldScale();
    const std::vector<Footprint> cover = coverBelow(*pieces, centre.y);
    const Footprint bounds = builtUpArea(centre, size, cover);
    int open = 0;
    float worst = 0;
    engine::Vec3 worstAt{0};
    // Samples sit in the middle of their cells: bounds from 0 to 10 with a step of 2 give 1, 3, 5,
    // 7 and 9. The step must be above 0 or the loop would not advance.
    for (float x = bounds.minX + step / 2; x < bounds.maxX; x += step) {
        for (float z = bounds.minZ + step / 2; z < bounds.maxZ; z += step) {
            // Ground the player can stand on (not a roof, not inside a piece).
            const engine::Vec3 at(x, centre.y, z);
            // Much tighter than kPlacementTolerance, so that a sample inside a piece does not snap
            // to the free ground beside it.
            const auto onMesh = query.nearestPoint(at, {0.1f, 0.3f, 0.1f});
            if (!onMesh || std::abs(onMesh->position.y - centre.y) > 0.3f) continue;
            if (!joined(query, start, onMesh->position, corners)) continue;  // ground out of the play
            float nearest = std::numeric_limits<float>::max();
            for (const Footprint& f : cover) nearest = std::min(nearest, f.distanceTo(x, z));
            // A point exactly `spacing` away still passes.
            if (nearest <= spacing) continue;
            ++open;
            if (nearest > worst) worst = nearest, worstAt = at;
        }
    }
    if (open > 0) {
        char text[160];
        std::snprintf(text, sizeof text,
                      ": open ground at (%.1f, %.1f), %.1f m from cover (%d points beyond %.0f m)", worstAt.x,
                      worstAt.z, worst, open, spacing);
        problems.push_back(map + text);
    }
    return problems;
}

std::vector<std::string> killTargetProblems(const std::string& map, const engine::SceneObject& levelsParent) {
    std::vector<std::string> problems;
    for (const auto& level : levelsParent.children()) {
        const engine::SceneObject* canvas = level->findChild("KillCanvas");
        if (!canvas || canvas->children().empty()) continue;
        const auto* text = canvas->children().front()->getComponent<engine::Text>();
        const int target = text ? std::atoi(text->text.c_str()) : 0;
        int sure = 0;
        // `sure` adds 1 for each NPC that is not of faction 1 and has a spawn chance of at least
        // 1. A target of 3 with two such NPCs and a third at 0.5 is reported, as only 2 are sure.
        eachBelow(*level, [&](const engine::SceneObject& o) {
            if (const auto* ai = o.getComponent<game::AI>())
                sure += ai->factionNum != 1 && ai->randomSpawnChance >= 1;
        });
        if (target > sure)
            problems.push_back(map + ": " + level->name() + " asks " + std::to_string(target) +
                               " kills, but only " + std::to_string(sure) + " hostile NPCs are sure to be there");
    }
    return problems;
}

}  // namespace game::maps
