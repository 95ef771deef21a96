// Navigation in a running engine: the mesh baked from a scene's colliders while
// it loads, agents seated on it, walking, stopping and re-seating.
#include "platform/nav/NavSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshFile.h"
#include "support/TempFolder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

namespace nav {
namespace {

using engine::Vec3;

// `size` is the full edge length and `center` the middle of the box: a floor 1 high centred at y =
// -0.5 has its top at y = 0.
engine::SceneObject& box(engine::Scene& s, const char* name, Vec3 center, Vec3 size) {
    auto& o = s.createRoot(name);
    o.transform().setPosition(center);
    o.addComponent<physics::BoxCollider>().size = size;
    return o;
}

// The box level of the other navigation tests, made of colliders, with NPCs.
std::unique_ptr<engine::Scene> level(engine::ProgressReporter&) {
    // Built without an engine's help, so `bakeAhead` can call this function directly and get the
    // same colliders that the registered scene loads.
    auto s = std::make_unique<engine::Scene>("DeathMode 1");
    box(*s, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    // Spans x from -12 to 12 on a floor that runs from -20 to 20, so the way from z = 5 to z = -5
    // leads round one of its ends.
    box(*s, "Wall", {0, 1.5f, 0}, {24, 3, 0.5f});
    // Its top is at y = 1 over x from 3 to 7 and z from -7 to -3. The point (5, 1, -5) used below
    // is the middle of that top.
    box(*s, "Crate", {5, 0.5f, -5}, {4, 1, 4});
    auto& map = box(*s, "Other Map", {100, -0.5f, 0}, {24, 1, 24});  // switched on later: baked all the same
    map.setActive(false);
    s->createRoot("NPC").transform().setPosition({0, 0, 5});
    s->findByPath("NPC")->addComponent<NavMeshAgent>();
    auto& lost = s->createRoot("Lost NPC");
    // Twelve units above the floor, too far from the mesh to be seated on it.
    lost.transform().setPosition({0, 12, 5});
    lost.addComponent<NavMeshAgent>();
    // A collider on an agent walks with it: no level geometry.
    auto& soldier = s->createRoot("Soldier");
    soldier.transform().setPosition({-5, 0, 5});
    soldier.addComponent<NavMeshAgent>();
    soldier.addComponent<physics::BoxCollider>().size = {1, 2, 1};
    return s;
}

// Starts in a menu scene without colliders, so a test can set up `nav` before it calls
// `loadLevel`. The two references are to systems owned by the engine, which is why `e` has to be
// declared before them.
struct NavScene : ::testing::Test {
    engine::Engine e{{.quietLog = true, .deterministicLoads = true}};
    NavSystem& nav = e.addSystem(std::make_unique<NavSystem>());
    physics::PhysicsSystem& physics = e.addSystem(std::make_unique<physics::PhysicsSystem>());

    NavScene() {
        e.registerScene("Main Menu", [](engine::ProgressReporter&) {
            return std::make_unique<engine::Scene>("Main Menu");
        });
        e.registerScene("DeathMode 1", level);
        e.loadScene("Main Menu");
        // A scene asked for with `loadScene` is in place after the next step, so the two calls go
        // together throughout these tests.
        e.step();
    }
    // The assertion inside ends only this helper and not the test that called it, so tests go on
    // to check the mesh or query they need.
    void loadLevel() {
        auto load = e.loadSceneAsync("DeathMode 1");
        // A lock-step load: the build, then each system's preparation, one step a frame.
        for (int i = 0; i < 20 && !load->isDone(); ++i) e.step();
        ASSERT_TRUE(load->isDone());
    }
    // The name must belong to an object in the loaded scene that carries an agent, since both
    // lookups are dereferenced unchecked.
    NavMeshAgent& agent(const char* name) { return *e.findObject(name)->getComponent<NavMeshAgent>(); }
    Vec3 position(const char* name) { return e.findObject(name)->transform().position(); }
};

TEST_F(NavScene, TheMeshIsBakedFromTheLevelWhileItLoads) {
    EXPECT_EQ(nav.mesh(), nullptr);
    EXPECT_EQ(nav.describePoint({0, 0, 5}), "(0.00, 0.00, 5.00): no navigation mesh is baked for this scene");
    loadLevel();
    ASSERT_NE(nav.mesh(), nullptr);
    EXPECT_EQ(nav.describePoint({-5, 0, 8}), "(-5.00, 0.00, 8.00) is on the navigation mesh");
    EXPECT_NE(nav.describePoint({5, 1, -5}).find("is off the navigation mesh"), std::string::npos);
    EXPECT_TRUE(nav.query()->isOnMesh({100, 0, 0}));    // the inactive map
    EXPECT_TRUE(nav.query()->isOnMesh({-5, 0, 5.6f}));  // no hole where the soldier stood
    std::vector<DebugLine> lines;
    nav.appendDebugLines(lines);
    EXPECT_GT(lines.size(), 20u);

    // Leaving the level has to drop its mesh too, as the menu has no ground of its own.
    e.loadScene("Main Menu");
    e.step();
    EXPECT_EQ(nav.mesh(), nullptr);
}

TEST_F(NavScene, AgentsAreSeatedOrLeftOffTheMesh) {
    loadLevel();
    EXPECT_TRUE(agent("NPC").isOnNavMesh());
    EXPECT_FALSE(agent("Lost NPC").isOnNavMesh());
    // An agent off the mesh turns a destination down instead of keeping it for later.
    EXPECT_FALSE(agent("Lost NPC").setDestination({0, 0, 0}));
    e.stepFrames(10);
    EXPECT_EQ(position("Lost NPC"), Vec3(0, 12, 5));  // nothing moves it

    // Re-enabling seats it again where it now is.
    NavMeshAgent& lost = agent("Lost NPC");
    // The object is moved while its agent is off, so it is the enabling that finds the new place.
    // From y = 0.3 it is brought down to the floor, within 0.15.
    lost.setEnabled(false);
    e.findObject("Lost NPC")->transform().setPosition({8, 0.3f, 8});
    lost.setEnabled(true);
    EXPECT_TRUE(lost.isOnNavMesh());
    EXPECT_NEAR(position("Lost NPC").y, 0.f, 0.15f);
}

TEST_F(NavScene, AgentWalksRoundTheWallStopsAndGoesOn) {
    loadLevel();
    NavMeshAgent& npc = agent("NPC");
    npc.speed = 6;
    // At this acceleration the full speed of 6 is reached in about 0.1 seconds, well within the
    // one second walked before the speed is checked.
    npc.acceleration = 60;
    ASSERT_TRUE(npc.setDestination({0, 0, -5}));
    // The destination is accepted at once, but the path appears only with the next step.
    EXPECT_FALSE(npc.hasPath());
    e.step();
    EXPECT_TRUE(npc.hasPath());
    e.stepSeconds(1.f);
    EXPECT_NEAR(glm::length(npc.velocity()), 6.f, 0.1f);
    // Facing the way it walks.
    const Vec3 forward = e.findObject("NPC")->transform().forward();
    EXPECT_GT(glm::dot(forward, glm::normalize(npc.velocity())), 0.9f);

    npc.setStopped(true);
    // The first half second lets the agent brake. Only the second one is measured, and there it
    // must stay put.
    e.stepSeconds(0.5f);
    const Vec3 held = position("NPC");
    e.stepSeconds(0.5f);
    EXPECT_LT(glm::length(position("NPC") - held), 0.01f);
    // Stopping holds the agent without dropping its path, so it can go on below without a new
    // destination.
    EXPECT_TRUE(npc.hasPath());

    npc.setStopped(false);
    // Round the wall's end the way is at least 2 * 13 = 26 units, as 12 across and 5 along make
    // 13. That takes over four seconds at speed 6. The frame limit ends the loop if the agent
    // never arrives.
    for (int i = 0; i < 900 && glm::length(position("NPC") - Vec3{0, 0, -5}) > 0.3f; ++i) e.step();
    EXPECT_LT(glm::length(position("NPC") - Vec3{0, 0, -5}), 0.3f);
    EXPECT_LT(npc.remainingDistance(), 0.3f);
}

TEST_F(NavScene, FrozenGameHoldsTheAgentsHandMovesWarpThemAndHandTurnsDoNot) {
    loadLevel();
    NavMeshAgent& npc = agent("NPC");
    npc.setDestination({10, 0, 5});
    e.stepSeconds(0.5f);
    // Game code turning the agent's object keeps its path and its speed.
    const float speed = glm::length(npc.velocity());
    ASSERT_GT(speed, 1.f);
    // Only the rotation changes. The next step must not take this for a move by hand, which would
    // drop the path.
    e.findObject("NPC")->transform().setLocalEulerAngles({0, 200, 0});
    e.step();
    EXPECT_TRUE(npc.hasPath());
    EXPECT_GT(glm::length(npc.velocity()), 0.9f * speed);

    e.clock().setTimeScale(0);
    const Vec3 held = position("NPC");
    e.stepSeconds(0.5f);
    // Compared exactly: with time standing still the agent may not drift at all.
    EXPECT_EQ(position("NPC"), held);
    e.clock().setTimeScale(1);

    // A position set from outside is taken over by the agent at the next step, as a warp and not
    // as somewhere to walk to.
    e.findObject("NPC")->transform().setPosition({-8, 0, -8});
    e.step();
    EXPECT_LT(glm::length(position("NPC") - Vec3{-8, 0, -8}), 0.2f);
    EXPECT_FALSE(npc.hasPath());  // a warp drops the path

    e.findObject("NPC")->transform().setPosition({-8, 20, -8});  // up in the air: off the mesh
    e.step();
    EXPECT_FALSE(npc.isOnNavMesh());
}

// The level's mesh baked ahead as bake_navmeshes writes it, with `settings`. With
// `marked`, the file's tile has a floor at x = 200 that the level has not (its bake input hash
// is the level's all the same), so a test can tell the file's mesh from one baked at load.
std::string bakeAhead(const BakeSettings& settings, bool marked) {
    struct Quiet : engine::ProgressReporter {
        void report(float) override {}
    } progress;
    const auto scene = level(progress);
    NavGeometry geometry;
    std::vector<Vec3> seeds;
    // Fills both the geometry and the seeds. The hash and the bake below use the two together, so
    // they must be collected first.
    collectBakeInput(*scene, geometry, seeds);
    // Taken before the marker floor is added. Hashing afterwards would make the file look like
    // another level's, and it would not be used.
    const std::uint64_t input = bakeInputHash(geometry, seeds);
    if (marked) geometry.addBox({200, -0.5f, 0}, {20, 0.5f, 20});
    const BakeResult baked = bakeNavMesh(geometry, settings, seeds);
    EXPECT_TRUE(baked) << baked.error;
    return encodeNavMeshFile(*baked.mesh, input);
}

// The level's colliders end at x = 112, the edge of the other map (100 + 12), so a mesh baked from
// the level cannot reach this point.
constexpr Vec3 kOnlyInTheFile{200, 0, 0};

TEST_F(NavScene, AMeshBakedAheadIsReadInsteadOfBaked) {
    const test::TempFolder folder("navmesh");
    // Named after the scene and baked with the system's own settings, so nothing about the file
    // counts as stale.
    folder.write("DeathMode 1.navmesh", bakeAhead(nav.settings(), true));
    // Must come before the level loads, since that is when the mesh is read or baked.
    nav.setBakedMeshFolder(folder.path());
    loadLevel();
    ASSERT_NE(nav.query(), nullptr);
    EXPECT_TRUE(nav.query()->isOnMesh(kOnlyInTheFile));
    EXPECT_TRUE(agent("NPC").isOnNavMesh());
    // Reading a good file goes without a word. The log speaks of the mesh only when the file
    // cannot be used.
    EXPECT_FALSE(e.log().contains("navigation mesh"));
}

TEST_F(NavScene, AMissingDamagedOrStaleMeshIsBakedAtLoadSayingWhyAndLeftAsItIs) {
    const test::TempFolder folder("navmesh");
    nav.setBakedMeshFolder(folder.path());
    const std::string file = bakedMeshPath(folder.path(), "DeathMode 1").string();
    BakeSettings wider;
    // The only setting that differs from the defaults, and therefore the one that the stale
    // message has to name.
    wider.agentRadius = 0.5f;
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file
        std::string log;
    };
    // The order matters: the folder is shared by all the cases and files stay in it, so the
    // missing file can only be tried first.
    const Case cases[] = {
        {"missing", std::nullopt, "there is no navigation mesh baked ahead in " + file},
        {"damaged", "not a mesh", "the navigation mesh baked ahead in " + file + " is damaged: it is not a navigation mesh file"},
        {"stale", bakeAhead(wider, true),
         "the navigation mesh baked ahead in " + file + " is stale: it was baked with agentRadius 0.5, not 0.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes) folder.write("DeathMode 1.navmesh", *c.bytes);
        // Going back to the menu drops the mesh of the previous case, so the level is loaded
        // afresh with the file as it now is.
        e.loadScene("Main Menu");
        e.step();
        loadLevel();
        ASSERT_NE(nav.query(), nullptr);
        EXPECT_FALSE(nav.query()->isOnMesh(kOnlyInTheFile));  // baked from the level
        EXPECT_TRUE(nav.query()->isOnMesh({-5, 0, 8}));
        EXPECT_TRUE(e.log().contains("scene 'DeathMode 1': " + c.log + "; baking it now"));
        // The mesh baked at load is not saved: a missing file stays missing, and one that could
        // not be used keeps its bytes, as compared below.
        EXPECT_EQ(std::filesystem::exists(file), c.bytes.has_value());
        if (c.bytes) {
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *c.bytes);
        }
    }
}

// Replays and balance runs must not care where the mesh came from.
TEST_F(NavScene, AnAgentWalksTheSameOnAMeshBakedAheadAsOnOneBakedAtLoad) {
    // Both runs take the same steps from a fresh load, so only the origin of the mesh differs
    // between them.
    auto walk = [&] {
        loadLevel();
        agent("NPC").speed = 6;
        agent("NPC").setDestination({0, 0, -5});
        e.stepFrames(120);
        return position("NPC");
    };
    // No folder has been set yet, so this run bakes its mesh from the colliders.
    const Vec3 bakedAtLoad = walk();
    const test::TempFolder folder("navmesh");
    folder.write("DeathMode 1.navmesh", bakeAhead(nav.settings(), false));
    nav.setBakedMeshFolder(folder.path());
    e.loadScene("Main Menu");
    e.step();
    // Exact equality is meant: even a last-bit difference could grow over a long replay.
    EXPECT_EQ(walk(), bakedAtLoad);
    EXPECT_FALSE(e.log().contains("navigation mesh"));
}

TEST_F(NavScene, ABakeWithoutWalkableGroundIsLoggedAndLeavesNoMesh) {
    e.registerScene("Pillar", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Pillar");
        // The top is 0.5 wide, while an agent of the default radius 0.4 needs 0.8, so no walkable
        // ground is left.
        box(*s, "Pillar", {0, 5, 0}, {0.5f, 10, 0.5f});  // too narrow to stand on
        return s;
    });
    e.loadScene("Pillar");
    e.step();
    EXPECT_EQ(nav.mesh(), nullptr);
    EXPECT_TRUE(e.log().contains(
        "scene 'Pillar': navigation mesh bake failed: nothing in the level is walkable for the agent"));
}

}  // namespace
}  // namespace nav

namespace nav {
namespace {

TEST(NavSystemCapacity, AnAgentBeyondTheCrowdsSizeIsToldOff) {
    engine::Engine e({.quietLog = true});
    // The second argument is the crowd's capacity: room for a single agent.
    e.addSystem(std::make_unique<NavSystem>(BakeSettings{}, 1));
    e.registerScene("Yard", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Yard");
        box(*s, "Floor", {0, -0.5f, 0}, {30, 1, 30});
        // The agent created first gets the only place, so it is the second one that must be named
        // in the log.
        s->createRoot("First").addComponent<NavMeshAgent>();
        s->createRoot("Second").addComponent<NavMeshAgent>();
        return s;
    });
    e.loadScene("Yard");
    e.step();
    EXPECT_TRUE(e.findObject("First")->getComponent<NavMeshAgent>()->isOnNavMesh());
    EXPECT_FALSE(e.findObject("Second")->getComponent<NavMeshAgent>()->isOnNavMesh());
    EXPECT_TRUE(e.log().contains(
        "NavMeshAgent on 'Second': the crowd is full (capacity 1), so it stays off the mesh"));
}

}  // namespace
}  // namespace nav
