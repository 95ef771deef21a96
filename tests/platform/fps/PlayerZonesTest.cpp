// Places that act on the player: water he swims in, and a pad that puts him somewhere else with
// the camera rig told at once.
#include "support/PlayerFixture.h"

#include "platform/fps/PlayerTeleporter.h"
#include "platform/fps/WaterZone.h"

namespace {
using namespace playertest;

fps::CameraRig& rigOf(engine::Engine& e) {
    return *fps::CameraRig::find(e);
}

TEST_F(PlayerTest, InWaterTheBodySwimsAndTheViewGoesUnderWhenTheEyeDoes) {
    load([](engine::Scene& s) {
        // Water from the floor to 2 high, ahead of the spawn: over a standing player's eye.
        SceneObject& pool = box(s, "Pool", {0, 1, 10}, {10, 2, 10});
        pool.getComponent<physics::BoxCollider>()->isTrigger = true;
        pool.addComponent<fps::WaterZone>();
    });
    EXPECT_FALSE(body().swimming);
    stick(0, 1);
    seconds(2);  // into the water
    stick(0, 0);
    e.step();
    EXPECT_TRUE(body().swimming);
    EXPECT_TRUE(rigOf(e).viewUnderwater) << "the eye is under the surface";
    look().setAngles(0, -60);  // looking up, he swims up and stops with his eye just out
    stick(0, 1);
    seconds(1.5f);
    EXPECT_TRUE(body().swimming);
    EXPECT_FALSE(rigOf(e).viewUnderwater);
    EXPECT_NEAR(position().y + body().camHeight, 2.1f, 0.05f);
    look().setAngles(180, 0);
    seconds(3);  // back out onto the floor
    stick(0, 0);
    e.step();
    EXPECT_FALSE(body().swimming);
    EXPECT_FALSE(rigOf(e).viewUnderwater);
}

TEST_F(PlayerTest, APadPutsThePlayerAtItsDestinationAndTheViewArrivesWithHim) {
    load([](engine::Scene& s) {
        SceneObject& pad = box(s, "Pad", {0, 0.5f, 4}, {2, 1, 2});
        pad.getComponent<physics::BoxCollider>()->isTrigger = true;
        SceneObject& there = s.createRoot("There");
        there.transform().setPosition({20, 0, 20});
        there.transform().setRotation(engine::fromEuler({0, 90, 0}));
        pad.addComponent<fps::PlayerTeleporter>().destination = &there;
    });
    stick(0, 1);
    for (int i = 0; i < 120 && position().x < 10; ++i) e.step();
    stick(0, 0);
    EXPECT_NEAR(position().x, 20, 0.5f);
    EXPECT_NEAR(position().z, 20, 1);
    EXPECT_NEAR(look().yaw, 90, 1e-3f);
    const fps::CameraRig& rig = rigOf(e);
    EXPECT_GT(rig.movingTime, 0);
    EXPECT_NEAR(rig.camPos.x, 20, 1e-3f);
    EXPECT_NEAR(rig.camPos.y, body().camHeight, 0.05f);
    EXPECT_EQ(rig.targetPos, rig.tempLerpPos);
}

}  // namespace
