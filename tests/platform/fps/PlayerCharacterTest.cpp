// The player character's death as the missions see it, and the time scale at a scene start.
#include <gtest/gtest.h>

#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

// Kills the player in four game modes and checks what the scene shows before and after a wait of
// about five seconds, then checks two values set when a scene starts: the time scale and the look
// sensitivity. A DeathCase gives one run of the parameterised test its mode and says whether the
// defeat banner and the failed panel are expected there. The other two tests skip the mission
// scene and build a bare engine holding a single component.
struct DeathCase {
    const char* name;
    int mode;
    bool failedPanel;
};

class PlayerDeathTest : public MissionTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(PlayerDeathTest, AMissionDeathShowsTheDefeatBannerThenTheFailedPanel) {
    const DeathCase& c = GetParam();
    setInt(keys::kCoins, 20);
    play(c.mode, 2);
    kill(1);
    player().applyDamage(60);
    player().applyDamage(60);
    EXPECT_TRUE(player().isDead());
    EXPECT_FALSE(player().look->enabled());
    EXPECT_EQ(own(g().TdmLoseTag), c.failedPanel);
    // The delay is bracketed: at 4.9 s after the death no mode shows the panel, and at 5.1 s it
    // must be up where the case expects it.
    e.stepSeconds(4.9f);
    EXPECT_FALSE(own(g().MissionFailedPanel));
    e.stepSeconds(0.2f);
    EXPECT_EQ(own(g().MissionFailedPanel), c.failedPanel);
    if (c.failedPanel) {
        EXPECT_FALSE(own(g().TdmLoseTag));
        EXPECT_FLOAT_EQ(timeScale(), 0);
        EXPECT_EQ(getInt(keys::kCoins), 20);  // a failed mission pays nothing
        // Level 2 was being played, so a saved 2 means the loss did not move the progress on to 3.
        EXPECT_EQ(getInt(*game::modeInfo(c.mode)->levelKey), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerDeathTest,
                         ::testing::Values(DeathCase{"SandCity", 1, true}, DeathCase{"Shipment", 4, true},
                                           DeathCase{"TeamDeathmatch", 0, false},
                                           DeathCase{"Survival", 2, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PlayerCharacterTest, AGameplaySceneStartsAtNormalSpeedAfterAFrozenOne) {
    engine::Engine e({.quietLog = true});
    e.registerScene("T", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("T");
        s->createRoot("Player").addComponent<fps::PlayerCharacter>();
        return s;
    });
    // Frozen before the load, so that the 1 read after the first step has to come from the scene's
    // start.
    e.clock().setTimeScale(0);
    e.loadScene("T");
    e.step();
    EXPECT_FLOAT_EQ(e.clock().timeScale(), 1);
}

TEST(PlayerLookTest, SensitivityComesFromTheSavedKeyWhenItExists) {
    for (bool saved : {false, true}) {
        engine::Engine e({.quietLog = true});
        if (saved) game::set(e.prefs(), game::keys::kSenstivity, 5.5f);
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
