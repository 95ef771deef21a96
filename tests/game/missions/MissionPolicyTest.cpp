// What the mission controller answers the package in each mode: whether the player's death fails
// the mission (the defeat banner, then the failed panel) and whether head shots pay.
#include <gtest/gtest.h>

#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

// The flag is the expected answer for the mode: true where the player's death fails the mission,
// with the banner first and the failed panel after it.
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
    // The kill earns a reward that is not yet in the coins, so the unchanged 20 further down shows
    // that failing really withholds it.
    kill(1);
    // From 100 hit points the first hit leaves 40 and the second kills. The checks that follow run
    // before any frame, so the look and the banner must react within the damage call itself.
    player().applyDamage(60);
    player().applyDamage(60);
    EXPECT_TRUE(player().isDead());
    EXPECT_FALSE(player().look->enabled());
    EXPECT_EQ(own(g().TdmLoseTag), c.failedPanel);
    // 4.9 s and 5.1 s bracket the five-second delay. In modes whose flag is false, the panel must
    // stay closed at both.
    e.stepSeconds(4.9f);
    EXPECT_FALSE(own(g().MissionFailedPanel));
    e.stepSeconds(0.2f);
    EXPECT_EQ(own(g().MissionFailedPanel), c.failedPanel);
    if (c.failedPanel) {
        EXPECT_FALSE(own(g().TdmLoseTag));
        EXPECT_FLOAT_EQ(timeScale(), 0);
        EXPECT_EQ(getInt(keys::kCoins), 20);  // a failed mission pays nothing
        // A mode may have no level key, in which case there is no stored level to compare; where
        // there is one, the failed level 2 must remain selected.
        if (const game::IntKey* level = test::gameMode(c.mode).levelKey()) {
            EXPECT_EQ(getInt(*level), 2);
        }
    }
}

// The names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, PlayerDeathTest,
                         ::testing::Values(DeathCase{"SandCity", 1, true}, DeathCase{"Shipment", 4, true},
                                           DeathCase{"TeamDeathmatch", 0, false},
                                           DeathCase{"Survival", 2, false}, DeathCase{"Range", 5, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct HeadShotCase {
    const char* name;
    int mode;
    int reward;
};

class HeadShotPayTest : public MissionTest, public ::testing::WithParamInterface<HeadShotCase> {};

// One head shot is worth 200 where it pays and 0 in a team deathmatch, while the icon does not
// depend on the mode.
TEST_P(HeadShotPayTest, AHeadShotShowsTheIconInEveryModeAndPaysOutsideATeamDeathmatch) {
    const HeadShotCase& c = GetParam();
    play(c.mode, 0);
    kill(1, true);
    EXPECT_TRUE(own(g().Headahoticon));
    EXPECT_EQ(getInt(keys::kHeadshotReward), c.reward);
}

INSTANTIATE_TEST_SUITE_P(Modes, HeadShotPayTest,
                         ::testing::Values(HeadShotCase{"SandCity", 1, 200},
                                           HeadShotCase{"TeamDeathmatchShowsButPaysNothing", 0, 0},
                                           HeadShotCase{"Survival", 2, 200}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
