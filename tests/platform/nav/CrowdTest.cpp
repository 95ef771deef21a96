#include "platform/nav/Crowd.h"

#include <gtest/gtest.h>

#include <functional>

#include "BoxLevel.h"

namespace nav {
namespace {

using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;

struct CrowdScene : ::testing::Test {
    // Googletest builds a new fixture for each test, so agents never carry over, while the baked
    // mesh is shared by them all.
    Crowd crowd{testing::boxLevel(), 16};

    void run(float seconds) {
        // Summing float frames can make the run a step longer or shorter than asked, which the
        // tolerances in the tests allow for.
        for (float t = 0; t < seconds; t += kFrame) crowd.update(kFrame);
    }
    // Steps until the agent is within `radius` of `goal` (or time runs out);
    // returns the seconds it took.
    float runUntilNear(AgentId agent, Vec3 goal, float radius, float limit = 30.f) {
        float t = 0;
        // The distance is tested before stepping, so an agent already there gives 0. One that
        // never arrives gives about `limit`, so callers check for a time below it.
        for (; t < limit && glm::length(crowd.position(agent) - goal) > radius; t += kFrame)
            crowd.update(kFrame);
        return t;
    }
};

TEST_F(CrowdScene, AgentWalksRoundTheWallToItsDestination) {
    const AgentId agent = crowd.add({0, 0, 5}, {});
    ASSERT_TRUE(agent);
    ASSERT_TRUE(crowd.setDestination(agent, {0, 0, -5}));
    EXPECT_FALSE(crowd.hasPath(agent));  // queued until the crowd steps
    EXPECT_TRUE(crowd.pathPending(agent));
    crowd.update(kFrame);
    EXPECT_TRUE(crowd.hasPath(agent));
    EXPECT_FALSE(crowd.isPathPartial(agent));
    // The shortest way bends round a wall end 12 m to the side and 5 m ahead: two legs of 13 m, 26
    // m in all, less 1 m of slack. The straight line through the wall would be only 10 m.
    EXPECT_GT(crowd.remainingDistance(agent), 2 * std::hypot(12.f, 5.f) - 1.f);

    float widest = 0;
    float t = 0;
    for (; t < 30 && glm::length(crowd.position(agent) - Vec3{0, 0, -5}) > 0.3f; t += kFrame) {
        crowd.update(kFrame);
        widest = std::max(widest, std::abs(crowd.position(agent).x));
        EXPECT_LE(glm::length(crowd.velocity(agent)), 3.5f + 0.01f);
    }
    EXPECT_LT(t, 30.f) << "never arrived";
    EXPECT_GT(widest, 12.f);  // it went round an end
    EXPECT_LT(crowd.remainingDistance(agent), 0.3f);
    run(1.f);
    EXPECT_LT(glm::length(crowd.velocity(agent)), 0.5f);  // and stays there
}

TEST_F(CrowdScene, StoppedAgentBrakesKeepsItsPathAndResumes) {
    const AgentId agent = crowd.add({-15, 0, 5}, {});
    crowd.setDestination(agent, {15, 0, 5});
    // Long enough to reach full speed (3.5 / 8 = 0.44 s), which the braking sum below assumes.
    run(2.f);
    const float before = crowd.remainingDistance(agent);
    crowd.setStopped(agent, true);
    run(1.f);
    // Sampled after a second of braking, when the agent should already stand still; the next
    // second shows that it does not creep.
    const Vec3 held = crowd.position(agent);
    run(1.f);
    EXPECT_LT(glm::length(crowd.position(agent) - held), 0.01f);
    EXPECT_TRUE(crowd.isStopped(agent));
    EXPECT_TRUE(crowd.hasPath(agent));
    // 3.5² / 16 is about 0.77 m, so the kept path gets shorter by just the stretch covered while
    // braking.
    EXPECT_NEAR(crowd.remainingDistance(agent), before - 3.5f * 3.5f / (2 * 8.f),
                0.1f);  // braking distance v²/2a

    crowd.setStopped(agent, false);
    // About 23 m are left, some 7 s at full speed. The helper gives up only at 30 s, so an agent
    // that stays stopped fails here.
    EXPECT_LT(runUntilNear(agent, {15, 0, 5}, 0.3f), 15.f);
}

TEST_F(CrowdScene, SpeedAndAccelerationShapeTheWalk) {
    const AgentId slow = crowd.add({-15, 0, 3}, {.speed = 1.f});
    const AgentId fast = crowd.add({-15, 0, 7}, {.speed = 5.f, .acceleration = 60.f});
    crowd.setDestination(slow, {15, 0, 3});
    crowd.setDestination(fast, {15, 0, 7});
    run(0.1f);
    EXPECT_GT(glm::length(crowd.velocity(fast)), 4.5f);  // 60 m/s² reaches 5 m/s in a tenth
    run(1.9f);
    // Two seconds at 1 m/s and at 5 m/s make 2 m and 10 m; the tolerances take up the little lost
    // in speeding up.
    EXPECT_NEAR(crowd.position(slow).x, -15.f + 2.f, 0.3f);
    EXPECT_NEAR(crowd.position(fast).x, -15.f + 10.f, 0.5f);

    // setParams takes the whole set, so the current one is read first and only the speed is
    // changed.
    AgentParams quicker = crowd.params(slow);
    quicker.speed = 4.f;
    crowd.setParams(slow, quicker);
    run(1.f);
    EXPECT_NEAR(glm::length(crowd.velocity(slow)), 4.f, 0.1f);
}

// Velocity sampling, most of a step, is for agents that walk: one that stands leaves it, and
// takes it up again when it walks on, whichever way it came to stand.
TEST_F(CrowdScene, OnlyWalkingAgentsSteerRoundTheOthers) {
    const AgentId agent = crowd.add({-15, 0, 5}, {});
    AgentParams still = crowd.params(agent), moving = still;
    still.speed = 0;
    const struct {
        const char* change;
        std::function<void()> make;
        bool avoids;
    } steps[] = {
        {"placed", [] {}, false},
        {"sent off", [&] { crowd.setDestination(agent, {15, 0, 5}); }, true},
        {"stopped", [&] { crowd.setStopped(agent, true); }, false},
        {"resumed", [&] { crowd.setStopped(agent, false); }, true},
        {"at speed 0", [&] { crowd.setParams(agent, still); }, false},
        {"at speed again", [&] { crowd.setParams(agent, moving); }, true},
        {"its path dropped", [&] { crowd.resetPath(agent); }, false},
        {"sent off again", [&] { crowd.setDestination(agent, {15, 0, 5}); }, true},
        {"warped", [&] { crowd.warp(agent, {-15, 0, 3}); }, false},
        {"stopped again", [&] { crowd.setStopped(agent, true); }, false},
        {"sent while stopped", [&] { crowd.setDestination(agent, {15, 0, 5}); }, false},
    };
    for (const auto& step : steps) {
        step.make();
        run(0.2f);
        EXPECT_EQ(crowd.avoidsOthers(agent), step.avoids) << step.change;
    }
}

TEST_F(CrowdScene, AgentsOffTheMeshAreNotPlaced) {
    EXPECT_FALSE(crowd.add({-5, 10, 5}, {}));                         // 10 m up
    EXPECT_FALSE(crowd.add({60, 0, 60}, {}));                         // far beyond the floor
    EXPECT_FALSE(crowd.add(testing::kCrate + Vec3{0, 0.5f, 0}, {}));  // on the crate top
    EXPECT_EQ(crowd.agentCount(), 0);
    const AgentId close = crowd.add({-5, 0.5f, 5}, {});  // just above the floor: seated on it
    ASSERT_TRUE(close);
    EXPECT_NEAR(crowd.position(close).y, 0.f, 0.15f);
}

TEST_F(CrowdScene, DestinationsAndWarpsAreCheckedAgainstTheMesh) {
    const AgentId agent = crowd.add({-5, 0, 5}, {});
    EXPECT_FALSE(crowd.setDestination(agent, {-5, 30, 5}));
    EXPECT_FALSE(crowd.hasPath(agent));
    // Without a path the distance is infinite, not 0, so a check for "close enough" does not take
    // an idle agent for one that has arrived.
    EXPECT_EQ(crowd.remainingDistance(agent), engine::kInfinity);

    crowd.setDestination(agent, {5, 0, 5});
    run(0.5f);
    EXPECT_TRUE(crowd.warp(agent, {-5, 0, -5}));
    EXPECT_NEAR(glm::length(crowd.position(agent) - Vec3{-5, 0, -5}), 0.f, 0.15f);
    // A warp drops the destination; to walk on from the new place, the agent needs setDestination
    // again.
    EXPECT_FALSE(crowd.hasDestination(agent));
    EXPECT_FALSE(crowd.warp(agent, {-5, 20, -5}));
    EXPECT_NEAR(crowd.position(agent).z, -5.f, 0.15f);  // left where it was
}

TEST_F(CrowdScene, RemovedAgentsLeaveStaleIdsAndFreeTheirPlace) {
    // A crowd of its own with two places, so that it can be filled.
    Crowd small(testing::boxLevel(), 2);
    const AgentId a = small.add({-5, 0, 5}, {});
    const AgentId b = small.add({-3, 0, 5}, {});
    EXPECT_FALSE(small.add({-1, 0, 5}, {}));  // full
    small.remove(a);
    EXPECT_FALSE(small.isValid(a));
    EXPECT_FALSE(small.setDestination(a, {0, 0, 5}));
    const AgentId c = small.add({-1, 0, 5}, {});
    ASSERT_TRUE(c);
    // The freed place is used again at the same index, yet the ids differ, so the old id cannot
    // reach the new agent.
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c, a);
    EXPECT_TRUE(small.isValid(b));
    EXPECT_EQ(small.agentCount(), 2);
}

// A walkway one soldier wide (a catwalk between rails), a soldier standing on it and another
// walking through: the walker is not held behind him for good, and the one standing is shouldered
// along rather than walked through.
TEST(CrowdWalkway, AWalkerGetsPastAnAgentStandingInANarrowWay) {
    NavGeometry geometry;
    geometry.addBox({0, -0.5f, 0}, {20, 0.5f, 20});
    geometry.addBox({-1.05f, 1.5f, 0}, {0.05f, 1.5f, 12});  // the rails, 2 m apart
    geometry.addBox({1.05f, 1.5f, 0}, {0.05f, 1.5f, 12});
    geometry.addBox({0, 1.5f, -12.5f}, {1.1f, 1.5f, 0.5f});  // the walkway's closed end
    const BakeResult baked = bakeNavMesh(geometry, {});
    ASSERT_TRUE(baked) << baked.error;
    Crowd crowd(baked.mesh, 4);
    const AgentParams soldier{.radius = 0.4f, .height = 1.8f, .speed = 6, .acceleration = 60};
    const AgentId standing = crowd.add({0, 0, -6}, soldier);
    const AgentId walker = crowd.add({0, 0, -10}, soldier);
    ASSERT_TRUE(standing && walker);
    crowd.setStopped(standing, true);
    ASSERT_TRUE(crowd.setDestination(walker, {0, 0, 14}));
    for (float t = 0; t < 10; t += kFrame) crowd.update(kFrame);
    EXPECT_GT(crowd.position(walker).z, 10) << "held at " << crowd.position(walker).z;
    EXPECT_GT(glm::distance(crowd.position(walker), crowd.position(standing)), 0.7f);
}

// A soldier walking up to a spot near one who stands: the push that keeps agents apart is no
// match for a walk, so he gets there instead of stopping a body length short of it for good.
TEST_F(CrowdScene, AWalkerReachesASpotNearAnAgentStandingThere) {
    const AgentId standing = crowd.add({-6, 0, -4}, {});
    const AgentId walker = crowd.add({-6, 0, -8.5f}, {.speed = 1});
    ASSERT_TRUE(standing && walker);
    crowd.setStopped(standing, true);
    ASSERT_TRUE(crowd.setDestination(walker, {-6, 0, -5.8f}));
    EXPECT_LT(runUntilNear(walker, {-6, 0, -5.8f}, 0.5f, 10), 10) << "held at " << crowd.position(walker).z;
}

}  // namespace
}  // namespace nav
