#include "platform/physics/CapsuleMover.h"

#include <gtest/gtest.h>

namespace physics {
namespace {

using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;

// A floor whose top is at y = 0 and a character standing on it at the origin.
struct MoverScene : ::testing::Test {
    CollisionWorld world;
    CapsuleMover mover{world, MoverSettings{}, Vec3{0, 0.05f, 0}};

    MoverScene() { box({0, -0.5f, 0}, {50, 0.5f, 50}); }

    BodyId box(Vec3 position, Vec3 halfExtents, int layer = 0) {
        BodyDef def;
        def.shape = BoxShape{halfExtents};
        def.position = position;
        def.layer = layer;
        return world.createBody(def);
    }
    // Walks at `velocity` for `seconds`.
    void walk(Vec3 velocity, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) mover.simulate(kFrame, velocity, false);
    }
};

TEST_F(MoverScene, SettlesOnTheFloor) {
    walk({0, 0, 0}, 0.5f);
    EXPECT_TRUE(mover.isGrounded());
    EXPECT_NEAR(mover.position().y, 0.f, 0.03f);
    EXPECT_EQ(mover.verticalSpeed(), 0.f);
}

TEST_F(MoverScene, SlidesAlongAWall) {
    box({0, 1, 3}, {20, 1, 0.5f});  // wall face at z = 2.5
    walk({0, 0, 0}, 0.2f);
    walk({3, 0, 3}, 2.f);                                 // diagonally into the wall
    EXPECT_NEAR(mover.position().z, 2.5f - 0.4f, 0.05f);  // held off by the radius
    EXPECT_GT(mover.position().x, 4.f);                   // and kept going sideways
    EXPECT_TRUE(mover.isGrounded());
    EXPECT_NEAR(mover.position().y, 0.f, 0.03f);
}

TEST_F(MoverScene, ClimbsAStepButNotAWall) {
    box({0, 0.15f, 3}, {2, 0.15f, 1});  // a 0.3 step from z = 2 to z = 4
    box({10, 0.3f, 3}, {2, 0.3f, 1});   // a 0.6 ledge, too high to step
    walk({0, 0, 0}, 0.2f);
    walk({0, 0, 3}, 1.2f);
    EXPECT_GT(mover.position().z, 2.5f);
    EXPECT_NEAR(mover.position().y, 0.3f, 0.03f);
    EXPECT_TRUE(mover.isGrounded());

    mover.teleport({10, 0.05f, 0});
    walk({0, 0, 0}, 0.2f);
    walk({0, 0, 3}, 1.2f);
    EXPECT_NEAR(mover.position().z, 2.f - 0.4f, 0.05f);
    EXPECT_NEAR(mover.position().y, 0.f, 0.03f);
}

TEST_F(MoverScene, WalksUnderARoofItFitsUnderOnlyWithoutStepping) {
    box({0, 2.f + 0.5f, 6}, {5, 0.5f, 3});  // 2.0 clear from z = 3: room for 1.8, not for 1.8 + a step
    walk({0, 0, 0}, 0.2f);
    walk({0, 0, 3}, 2.f);
    EXPECT_GT(mover.position().z, 5.f);
    EXPECT_NEAR(mover.position().y, 0.f, 0.03f);
    EXPECT_TRUE(mover.isGrounded());
}

TEST_F(MoverScene, WalksDownStairsWithoutLeavingTheGround) {
    box({0, 0.15f, 4}, {2, 0.15f, 2});  // a platform 0.3 up
    mover.teleport({0, 0.35f, 4});
    walk({0, 0, 0}, 0.2f);
    bool airborne = false;
    for (float t = 0; t < 1.f; t += kFrame) {
        mover.simulate(kFrame, {0, 0, -4}, false);
        airborne = airborne || !mover.isGrounded();
    }
    EXPECT_FALSE(airborne);
    EXPECT_NEAR(mover.position().y, 0.f, 0.03f);
}

TEST_F(MoverScene, IgnoredCollidersLetTheMoverThrough) {
    const BodyId npc = box({0, 0.9f, 2}, {0.3f, 0.9f, 0.3f}, 13);
    walk({0, 0, 0}, 0.2f);
    walk({0, 0, 3}, 0.5f);
    EXPECT_NEAR(mover.position().z, 2.f - 0.3f - 0.4f, 0.05f);  // blocked

    world.ignoreCollision(mover.body(), npc);
    walk({0, 0, 3}, 1.f);
    EXPECT_GT(mover.position().z, 3.f);
    // The NPC's sight ray still sees the character's capsule.
    RayHit hit;
    ASSERT_TRUE(world.raycast({0, 1, 10}, {0, 0, -1}, 20.f, {}, &hit));
    EXPECT_EQ(hit.body, mover.body());
}

TEST_F(MoverScene, LayersOutsideItsMaskDoNotBlock) {
    MoverSettings settings;
    settings.collidesWith = ~layerBit(9);
    CapsuleMover ghost(world, settings, {5, 0.05f, 0});
    box({5, 1, 2}, {1, 1, 0.2f}, 9);
    for (float t = 0; t < 1.f; t += kFrame) ghost.simulate(kFrame, {0, 0, 3}, false);
    EXPECT_GT(ghost.position().z, 2.5f);
}

TEST_F(MoverScene, JumpsOnlyFromTheGroundAndBumpsItsHead) {
    walk({0, 0, 0}, 0.2f);
    mover.simulate(kFrame, {}, true);
    EXPECT_FALSE(mover.isGrounded());
    float highest = 0;
    for (float t = 0; t < 0.6f; t += kFrame) {
        mover.simulate(kFrame, {}, true);  // held: no second jump in the air
        highest = std::max(highest, mover.position().y);
    }
    // v² / 2g for the default 5 m/s, a little less for the frame steps.
    EXPECT_NEAR(highest, 25.f / (2 * 9.81f), 0.1f);
    walk({0, 0, 0}, 1.f);
    EXPECT_TRUE(mover.isGrounded());

    box({0, 2.3f, 0}, {2, 0.1f, 2});  // a ceiling 0.4 above the head
    mover.simulate(kFrame, {}, true);
    walk({0, 0, 0}, 0.3f);
    EXPECT_LT(mover.position().y, 0.45f);
}

TEST_F(MoverScene, IsPushedOutOfABoxItWasPutInto) {
    box({0, 1, 1}, {1, 1, 0.5f});  // face at z = 0.5
    mover.teleport({0, 0.05f, 0.3f});
    walk({0, 0, 0}, 0.1f);
    EXPECT_LT(mover.position().z, 0.5f - 0.4f + 0.01f);
}

}  // namespace
}  // namespace physics
