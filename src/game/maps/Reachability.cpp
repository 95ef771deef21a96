#include "game/maps/Reachability.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "game/npc/AI.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/NpcMoveTrigger.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/nav/NavQuery.h"

namespace game::maps {

namespace {

// How far off the mesh a placed point may be: an agent put there snaps onto it. Less than a
// wall's thickness plus the margin kept from walls, so a point inside a wall is off.
constexpr engine::Vec3 kPlacementTolerance{0.5f, 1.f, 0.5f};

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

void eachBelow(const engine::SceneObject& o, const std::function<void(const engine::SceneObject&)>& f) {
    for (const auto& c : o.children()) {
        f(*c);
        eachBelow(*c, f);
    }
}

bool isSpawnPoint(const engine::SceneObject& o) {
    const std::string& n = o.name();
    return n.size() >= 10 && n.compare(n.size() - 10, 10, "SpawnPoint") == 0;
}

}  // namespace

std::vector<std::string> reachabilityProblems(const nav::NavQuery& query, const ReachArea& area) {
    std::vector<std::string> problems;
    const auto start = query.nearestPoint(area.start, kPlacementTolerance);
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
        if (query.findPath(start->position, onMesh->position, corners) != nav::PathStatus::Complete ||
            corners.empty() || glm::distance(corners.back(), onMesh->position) > 0.3f)
            problems.push_back(what + " cannot be reached from the player's start");
    };
    eachBelow(*area.root, [&](const engine::SceneObject& o) {
        if (o.getComponent<fps::NpcAgent>() || o.getComponent<fps::NpcSpawner>() || isSpawnPoint(o))
            check(o, o.transform().position());
        // A move trigger the player cannot step into never fires; a destination off the mesh
        // leaves its NPCs running at a wall.
        if (const auto* trigger = o.getComponent<fps::NpcMoveTrigger>()) {
            check(o, o.transform().position());
            if (const engine::SceneObject* spot = trigger->destination.get()) check(*spot, spot->transform().position());
        }
        if (const auto* route = o.getComponent<fps::WaypointGroup>())
            for (const auto& w : route->waypoints)
                if (const engine::SceneObject* point = w.get()) check(*point, point->transform().position());
    });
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
