// The camera in the real gameplay scene, played through the player's controls by a script.
#include <gtest/gtest.h>

#include "support/ScenarioRun.h"

namespace {

TEST(CameraScenarioTest, TheViewsOfTheGameplaySceneAsAPlayerSeesThem) {
    const test::ScenarioResult run = test::runRepositoryScenario("camera_views");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

}  // namespace
