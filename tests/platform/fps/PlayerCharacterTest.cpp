// The player character's death as the mission asks for it, and the time scale at a scene start.
#include <gtest/gtest.h>

#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

// Kills the player with direct damage and follows the defeat banner, the failed panel and the time
// scale through the seconds after it. Two further tests use an engine of their own, with a scene
// of one object, to check what a component sets when its scene starts: the time scale for the
// character and the sensitivity for the look.
struct DeathCase {
    const char* name;
    bool mission;
    bool deathFails;
    bool failedPanel;
};

class PlayerDeathTest : public PlayerTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(PlayerDeathTest, ADeathThatFailsTheMissionShowsTheDefeatBannerThenTheFailedPanel) {
    const DeathCase& c = GetParam();
    load([&c](engine::Scene& s) {
        // The flag is set while the scene is being built, so the mission has it before the first
        // frame runs.
        if (c.mission) s.createRoot("Mission").addComponent<test::FakeMission>().deathFails = c.deathFails;
    });
    // Without a mission in the scene the screen is a stand-in nobody shows.
    test::FakeMission none;
    // With no mission in the scene, the checks below read an untouched object whose flags stay
    // false, so all three cases share the same assertions.
    test::FakeMission& mission = c.mission ? *e.findComponent<test::FakeMission>() : none;
    // One hit of 60 leaves the player alive and the second brings the total to 120, which kills
    // him.
    character().applyDamage(60);
    EXPECT_FALSE(character().isDead());
    character().applyDamage(60);
    EXPECT_TRUE(character().isDead());
    EXPECT_FALSE(character().look->enabled());
    EXPECT_EQ(mission.defeatBanner, c.failedPanel);
    // 4.9 seconds and then 5.1 in total bracket the handover at about five seconds. Before it the
    // panel is hidden and time runs normally.
    seconds(4.9f);
    EXPECT_FALSE(mission.failedPanel);
    EXPECT_FLOAT_EQ(e.clock().timeScale(), 1);
    seconds(0.2f);
    EXPECT_EQ(mission.failedPanel, c.failedPanel);
    EXPECT_FALSE(mission.defeatBanner) << "the banner hands over to the panel";
    // Only the failed panel freezes the game. In the other two cases time keeps running after the
    // death.
    EXPECT_FLOAT_EQ(e.clock().timeScale(), c.failedPanel ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Missions, PlayerDeathTest,
                         ::testing::Values(DeathCase{"FailsTheMission", true, true, true},
                                           DeathCase{"AMissionThatHandlesTheDeathItself", true, false, false},
                                           DeathCase{"NoMission", false, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PlayerCharacterTest, AGameplaySceneStartsAtNormalSpeedAfterAFrozenOne) {
    engine::Engine e({.quietLog = true});
    e.registerScene("T", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("T");
        s->createRoot("Player").addComponent<fps::PlayerCharacter>();
        return s;
    });
    // Frozen before the scene loads, as a failed mission leaves the clock, so the 1 read below
    // must come from the scene's start.
    e.clock().setTimeScale(0);
    e.loadScene("T");
    e.step();
    EXPECT_FLOAT_EQ(e.clock().timeScale(), 1);
}

TEST(PlayerLookTest, SensitivityComesFromTheSavedKeyWhenItExists) {
    for (bool saved : {false, true}) {
        engine::Engine e({.quietLog = true});
        // Saved before the scene loads, because the look takes its value when it starts. 5.5
        // differs from the default of 3, so the two cases cannot be confused.
        if (saved) engine::set(e.prefs(), fps::keys::kSenstivity, 5.5f);
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            s->createRoot("Camera").addComponent<fps::PlayerLook>();
            return s;
        });
        e.loadScene("T");
        e.step();
        EXPECT_FLOAT_EQ(e.findComponent<fps::PlayerLook>()->sensitivity, saved ? 5.5f : 3.f);
    }
}

}  // namespace
