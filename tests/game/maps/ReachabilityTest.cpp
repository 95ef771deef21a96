// The real "DeathMode 1": every map of assets/maps has its NPCs, routes and spawn points on its
// navigation mesh and joined to the player's start, and no level asks for more kills than it
// surely holds. A fault names the map, the level and the object.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Registration.h"
#include "game/maps/MapFile.h"
#include "game/maps/Reachability.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavQuery.h"
#include "platform/nav/NavSystem.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

class ReachabilityTest : public ::testing::Test {
  protected:
    ReachabilityTest() {
        engine::Engine types({.quietLog = true});
        app::registerAllComponents(types.components());
        engine::SceneFileLoader loader(kAssets, types.components());
        struct Quiet : engine::ProgressReporter {
            void report(float) override {}
        } progress;
        scene = loader.loadScene("DeathMode 1", progress);
    }
    // Every map of the folder, a map added there too.
    const std::vector<game::maps::MapPlan> maps = game::maps::readMapFolder(kAssets / "maps");
    // The bake the game makes on loading the scene, from the scene as it is now.
    void bake() {
        nav::NavGeometry geometry;
        std::vector<engine::Vec3> seeds;
        nav::collectBakeInput(*scene, geometry, seeds);
        nav::BakeResult result = nav::bakeNavMesh(geometry, {}, seeds);
        ASSERT_TRUE(result) << result.error;
        query = std::make_unique<nav::NavQuery>(result.mesh);
    }
    engine::SceneObject& object(const std::string& path) {
        engine::SceneObject* o = scene->findByPath(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    game::maps::ReachArea area(const std::string& root) {
        engine::SceneObject& map = object(root);
        return {root, map.findChild("Player Start")->transform().position(), &map};
    }
    std::vector<std::string> problems() {
        std::vector<std::string> all;
        for (const game::maps::MapPlan& m : maps) {
            for (std::string& p : game::maps::reachabilityProblems(*query, area(m.root))) all.push_back(std::move(p));
            if (m.hasLevels)
                for (std::string& p :
                     game::maps::killTargetProblems(m.root, *object(m.root).findChild(m.levelsParent)))
                    all.push_back(std::move(p));
            // The team-deathmatch teams and spawn point play on the map that hosts them.
            if (m.teamDeathmatch) {
                game::maps::ReachArea tdm = area(m.root);
                tdm.map = m.teamDeathmatch->root;
                tdm.root = &object(m.teamDeathmatch->root);
                for (std::string& p : game::maps::reachabilityProblems(*query, tdm))
                    all.push_back(std::move(p));
            }
        }
        return all;
    }
    std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<nav::NavQuery> query;
};

TEST_F(ReachabilityTest, EveryMapsNpcsRoutesAndSpawnPointsAreReachableAndEveryTargetCanBeMet) {
    bake();
    const auto found = problems();
    EXPECT_TRUE(found.empty()) << joined(found);
}

// Cover every few metres: no walkable ground of a map lies farther than this from a wall, a crate,
// a stall or a container a player can crouch behind.
constexpr float kCoverSpacing = 8;

TEST_F(ReachabilityTest, EveryMapHasCoverEveryFewMetres) {
    bake();
    std::vector<std::string> found;
    for (const game::maps::MapPlan& m : maps)
        for (std::string& p : game::maps::openGroundProblems(*query, area(m.root), kCoverSpacing))
            found.push_back(std::move(p));
    EXPECT_TRUE(found.empty()) << joined(found);
}

// The four crates of Sand City's entrance street sunk into the ground: the street is open ground.
TEST_F(ReachabilityTest, OpenGroundIsNamedWithItsWorstSpot) {
    for (const char* crate : {"Crate 11", "Crate 12", "Crate 13", "Crate 14"})
        object(std::string("Sand City Map/Pieces/") + crate).transform().setPosition(engine::Vec3(0, -10, 0));
    bake();
    const auto found = game::maps::openGroundProblems(*query, area("Sand City Map"), kCoverSpacing);
    ASSERT_EQ(found.size(), 1u) << joined(found);
    EXPECT_TRUE(found[0].starts_with("Sand City Map: open ground at (")) << found[0];
}

// A route's waypoint moved into the compound wall: the only problem, naming map, level and point.
TEST_F(ReachabilityTest, AWaypointInAWallIsNamed) {
    bake();
    engine::SceneObject& route = object("Sand City Map/Sand City Levels/Level 1/Routes");
    engine::SceneObject* waypoint = route.children().front()->getComponent<fps::WaypointGroup>()->waypoints[0].get();
    waypoint->transform().setPosition(engine::Vec3(0, 0, -2));  // the middle of "Compound Wall"
    const auto found = problems();
    ASSERT_EQ(found.size(), 1u) << joined(found);
    EXPECT_EQ(found[0], "Sand City Map: Sand City Levels/Level 1/Routes/" + route.children().front()->name() +
                            "/Waypoint 1 at (0.0, 0.0, -2.0) is off the navigation mesh");
}

// A move trigger's destination put inside a container: its soldier would run at a wall.
TEST_F(ReachabilityTest, AMoveTriggersDestinationInsideAContainerIsNamed) {
    const std::string trigger = "Shipment Map/ShipmentMode/Level 4/Move Triggers/Crane Ambush West";
    object(trigger + "/Destination").transform().setPosition(engine::Vec3(390, 0, 12));  // in "Container 4"
    bake();
    const auto found = problems();
    ASSERT_EQ(found.size(), 1u) << joined(found);
    EXPECT_EQ(found[0],
              "Shipment Map: ShipmentMode/Level 4/Move Triggers/Crane Ambush West/Destination at "
              "(390.0, 0.0, 12.0) is off the navigation mesh");
}

// A guard put on a roof no stairs lead to stands on the mesh (the bake keeps where NPCs stand)
// but cannot be reached; a level whose sure enemies fall below its target says so.
TEST_F(ReachabilityTest, AnNpcOnAClosedRoofAndATargetTooHighAreNamed) {
    engine::SceneObject& guard = object("Sand City Map/Sand City Levels/Level 3/Soldier 1");
    guard.transform().setPosition(engine::Vec3(0, 6.8f, 54));  // on top of "North House 2"
    object("Sand City Map/Sand City Levels/Level 5/Soldier 1").getComponent<game::AI>()->randomSpawnChance = 0.5f;
    bake();
    const auto found = problems();
    ASSERT_EQ(found.size(), 2u) << joined(found);
    EXPECT_EQ(found[0],
              "Sand City Map: Sand City Levels/Level 3/Soldier 1 at (0.0, 6.8, 54.0) cannot be reached from the "
              "player's start");
    EXPECT_EQ(found[1], "Sand City Map: Level 5 asks 8 kills, but only 7 hostile NPCs are sure to be there");
}

}  // namespace
