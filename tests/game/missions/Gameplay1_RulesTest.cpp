// The per-frame rules: kill targets with rewards and level advance, team deathmatch, survival,
// and the rules that run in every mode.
#include <gtest/gtest.h>

#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

class KillTargetTest : public MissionTest {};

// One head shot and two plain kills bring the count to 3: three kills at 100 each make 300, the
// head shot adds 200, so the 50 coins in hand become 550. The banner, the coins and the level
// advance are all due in the frame that sees the third kill; only the panel and the freeze wait.
TEST_F(KillTargetTest, MeetingTheTargetWinsPaysAndAdvancesAtOnceThenFreezesFiveSecondsLater) {
    setInt(keys::kCoins, 50);
    play(1, 0);  // Sand City level 0: target 3
    EXPECT_EQ(text(g().TotalEnemiestoKill), "3");
    kill(1, /*head=*/true);
    kill(1);
    e.step();
    EXPECT_EQ(text(g().KilledEnemies), "2");
    EXPECT_FALSE(own(g().TdmWinTag));

    kill(1);
    e.step();
    EXPECT_TRUE(own(g().TdmWinTag));
    EXPECT_EQ(getInt(keys::kCoins), 50 + 300 + 200);
    EXPECT_EQ(getInt(keys::kTotalreward), 500);
    EXPECT_EQ(getInt(keys::kRewardCoin), 500);
    EXPECT_EQ(text(g().KillReward), "300");
    EXPECT_EQ(text(g().Headshot), "200");
    EXPECT_EQ(text(g().TotalReward), "500");
    EXPECT_EQ(getInt(keys::kLevel), 1);
    EXPECT_EQ(getInt(keys::kLockSandCityLevel), 1);
    EXPECT_FLOAT_EQ(hudAlpha(), 0);

    // The player plays on behind the banner; later kills pay and unlock nothing.
    kill(2);
    // 4.9 s and then 0.2 s more bracket the five-second delay: the panel must still be closed at
    // 4.9 s and open at 5.1 s.
    e.stepSeconds(4.9f);
    EXPECT_FALSE(own(g().MissionCompletedPanel));
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_EQ(getInt(keys::kCoins), 550);
    EXPECT_EQ(getInt(keys::kLevel), 1);
    e.stepSeconds(0.2f);
    EXPECT_TRUE(own(g().MissionCompletedPanel));
    EXPECT_FALSE(own(g().TdmWinTag));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    // The kill count still meets the target in these frames, so a win that was not remembered
    // would pay and advance again here.
    e.stepSeconds(3);  // the rules keep running while frozen
    EXPECT_EQ(getInt(keys::kCoins), 550);
    EXPECT_EQ(getInt(keys::kLevel), 1);
}

// The count is never exactly 3 when a frame looks at it, so a rule that compared for equality
// would miss the win; reaching or passing the target has to count.
TEST_F(KillTargetTest, TwoDeathsInOneFrameStepOverTheTargetAndStillWin) {
    play(1, 0);
    kill(2);
    e.step();
    kill(2);  // 2 -> 4 past the target 3 between two frames
    e.step();
    EXPECT_TRUE(own(g().TdmWinTag));
    EXPECT_EQ(getInt(keys::kLevel), 1);
}

// The fixture already has a test base through MissionTest, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second one.
class TargetTextTest : public MissionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TargetTextTest, ATargetThatIsNotAPlainDecimalNeverCompletes) {
    MissionSceneOptions options;
    // The same text is given for whatever mode and level is asked. GetParam is static, so the
    // lambda needs no capture.
    options.target = [](int, int) { return std::string(GetParam()); };
    play(1, 0, options);
    // One kill a frame takes the count through each value from 1 to 6, so a text leniently read as
    // 3 would win on the third pass, and one read as 0 on the first.
    for (int i = 0; i < 6; ++i) {
        kill(1);
        e.step();
    }
    EXPECT_FALSE(own(g().TdmWinTag));
    EXPECT_EQ(getInt(keys::kLevel), 0);
}

// Four of these would pass as 3 in a forgiving number parser: the two with a space, the leading
// zero and the plus sign. The others are a word, a negative number and an empty text.
INSTANTIATE_TEST_SUITE_P(Texts, TargetTextTest, ::testing::Values("3 ", " 3", "three", "03", "+3", "-3", ""));

// The first three values are set before the win: the mode, the level played and the stored unlock
// value. The last two are what the mode's level and unlock keys must hold afterwards.
struct AdvanceCase {
    int mode, level, lock;
    int levelAfter, lockAfter;
};

class LevelAdvanceTest : public MissionTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(LevelAdvanceTest, AWinAdvancesTheModesLevelAndUnlocksTheNextOnce) {
    const AdvanceCase& c = GetParam();
    const game::ModeInfo& mode = test::gameMode(c.mode);
    // Both keys are dereferenced unchecked, so a row may only name a mode that has a level key and
    // an unlock key.
    setInt(*mode.unlockKey(), c.lock);
    play(c.mode, c.level);
    setInt(keys::kKillCount, c.level + 3);  // the level's target
    // The first frame is enough to win; the further ones would expose a repeated advance, such as
    // level 3 going on to 5 instead of stopping at 4.
    e.stepFrames(3);
    EXPECT_EQ(getInt(*mode.levelKey()), c.levelAfter);
    EXPECT_EQ(getInt(*mode.unlockKey()), c.lockAfter);
    // A win must not touch the level of another mode. The comparison is by address, so it relies
    // on gameMode returning the same object for the same number.
    for (const game::ModeInfo* other : {&test::gameMode(1), &test::gameMode(3), &test::gameMode(4)})
        if (other != &mode) {
            EXPECT_EQ(getInt(*other->levelKey()), 0) << other->levelKey()->name;
        }
}

// The unlock value rises by one only where it equals the level played: 3 with 3 gives 4, while 2
// with 5 leaves 5. The level itself moves on in either case.
INSTANTIATE_TEST_SUITE_P(Rules, LevelAdvanceTest,
                         ::testing::Values(AdvanceCase{1, 3, 3, 4, 4},     // highest level unlocks the next
                                           AdvanceCase{1, 2, 5, 3, 5},     // replaying unlocks nothing
                                           AdvanceCase{1, 4, 5, 5, 5},     // nor does the one just below
                                           AdvanceCase{1, 8, 8, 9, 9},     // level 9 is still played
                                           AdvanceCase{1, 9, 9, 1, 10},    // wrap to 1, unlock reaches 10
                                           AdvanceCase{3, 9, 9, 1, 10},    // Tunnel wraps alike
                                           AdvanceCase{3, 10, 10, 1, 11},  // the last Tunnel level
                                           AdvanceCase{4, 9, 9, 10, 10},   // Shipment never wraps
                                           AdvanceCase{4, 10, 10, 11, 11}));

TEST_F(KillTargetTest, WithMissionfailedSetTheHudStaysHidden) {
    MissionSceneOptions options;
    options.missionfailed = true;
    play(1, 0, options);
    for (int i = 0; i < 3; ++i) {
        // The alpha is put back to 1 before each step, so a 0 afterwards must come from that very
        // frame and not from an earlier one.
        e.findObject("UI Canvas")->getComponent<engine::WidgetGroup>()->alpha = 1;
        e.step();
        EXPECT_FLOAT_EQ(hudAlpha(), 0) << "frame " << i;
    }
}

class TeamDeathmatchTest : public MissionTest {};

TEST_F(TeamDeathmatchTest, ATakenDownPlayerRespawnsFullAtTheSpawnPointBehindAFade) {
    play(0);
    // With 1 hit point left the player is not dead, so the test switches the look off itself to
    // see the respawn switch it on again.
    player().look->setEnabled(false);
    player().applyDamage(99);  // 1 hit point left: taken down
    e.step();
    EXPECT_EQ(getInt(keys::kEnemyScore), 1);
    // Full health after a respawn is 200, although the player started with 100: both the current
    // and the maximum value are raised.
    EXPECT_FLOAT_EQ(player().hitPoints, 200);
    EXPECT_FLOAT_EQ(player().maxHitPoints, 200);
    EXPECT_TRUE(player().look->enabled());
    EXPECT_EQ(g().Playerpos->transform().position(), (engine::Vec3{10, 0, -5}));

    // The fade rises for two seconds and falls for two: half at 1 s, opaque at 2 s, half again at
    // 3 s and gone by 4.1 s. The tolerance of 0.02 allows for the frame steps.
    e.stepSeconds(1);
    EXPECT_NEAR(g().fadeImage->color.a, 0.5f, 0.02f);
    e.stepSeconds(1);
    EXPECT_NEAR(g().fadeImage->color.a, 1, 0.02f);
    e.stepSeconds(1);
    EXPECT_NEAR(g().fadeImage->color.a, 0.5f, 0.02f);
    e.stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(g().fadeImage->color.a, 0);
    // Several seconds on, the one takedown must still count as a single point.
    EXPECT_EQ(getInt(keys::kEnemyScore), 1);
    EXPECT_EQ(text(g().EnemyKillCounter), "1");
}

TEST_F(TeamDeathmatchTest, AGreenScoreAbove30IsHeldAt30AndTheResultPanelOpens3SecondsLater) {
    play(0);
    setInt(keys::kPlayerScore, 31);
    e.step();
    EXPECT_EQ(getInt(keys::kPlayerScore), 30);
    EXPECT_TRUE(own(g().TdmWinTag));
    EXPECT_TRUE(own(g().GreenTeamWinTag));
    EXPECT_FALSE(own(g().RedTeamWinTag));
    e.stepSeconds(2.9f);
    EXPECT_FALSE(own(g().TdmResultPanel));
    e.stepSeconds(0.2f);
    EXPECT_TRUE(own(g().TdmResultPanel));
    EXPECT_EQ(text(g().GreenTeamkil), "30");
    EXPECT_EQ(text(g().RedTeamkil), "0");
    EXPECT_FLOAT_EQ(hudAlpha(), 0);
    EXPECT_FLOAT_EQ(timeScale(), 0);
    // The held score goes on meeting the limit in these frames, so a rule that queued a result
    // call each time would push the pending count below well past two.
    e.stepSeconds(5);  // frozen at 30: nothing piles up, nothing pays
    EXPECT_EQ(getInt(keys::kCoins), 0);
    // AutoFireOn (due at 5 s of game time) and one result call.
    EXPECT_EQ(e.scheduler().pendingCount(), 2u);
}

TEST_F(TeamDeathmatchTest, ARedScoreAbove30IsHeldAt30) {
    play(0);
    setInt(keys::kEnemyScore, 33);
    e.step();
    EXPECT_EQ(getInt(keys::kEnemyScore), 30);
    EXPECT_TRUE(own(g().TdmLoseTag));
    e.stepSeconds(3.1f);
    EXPECT_EQ(text(g().RedTeamkil), "30");
}

TEST_F(TeamDeathmatchTest, TheKillPanelIsHiddenInEveryFrame) {
    play(0);
    for (int frame = 0; frame < 3; ++frame) {
        g().TopLeftPanel->setActive(true);  // shown by anything else in between
        e.step();
        EXPECT_FALSE(own(g().TopLeftPanel)) << "frame " << frame;
    }
}

// Exactly 30 already ends the match; the two tests above start beyond the limit and cover the
// clamping.
TEST_F(TeamDeathmatchTest, ARedScoreOf30ShowsTheDefeatBannerAndTheRedTeamsWin) {
    play(0);
    setInt(keys::kEnemyScore, 30);
    e.step();
    EXPECT_TRUE(own(g().TdmLoseTag));
    EXPECT_TRUE(own(g().RedTeamWinTag));
    e.stepSeconds(3.1f);
    EXPECT_TRUE(own(g().TdmResultPanel));
    EXPECT_EQ(text(g().RedTeamkil), "30");
}

class SurvivalTest : public MissionTest {};

class SurvivalDeathTest : public SurvivalTest, public ::testing::WithParamInterface<float> {};

// The damage that kills: exactly the player's 100 hit points (0 left counts as dead), or far more.
TEST_P(SurvivalDeathTest, DeathOpensTheResultPanelAtOnceAndPaysOnce) {
    setInt(keys::kCoins, 10);
    play(2);
    EXPECT_TRUE(own(g().otherCounter[3]));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(own(g().otherCounter[i]));
    // The counters are written directly instead of earned: 400 and 200 make the total of 600,
    // which on top of the 10 coins gives 610.
    setInt(keys::kKillCount, 4);
    setInt(keys::kKillReward, 400);
    setInt(keys::kHeadshotReward, 200);
    e.step();
    EXPECT_EQ(text(g().SurvivalKillCount), "4");

    player().applyDamage(GetParam());
    e.step();
    EXPECT_TRUE(own(g().MissionCompletedPanel));
    EXPECT_FALSE(own(g().MissionFailedPanel));
    EXPECT_FALSE(own(g().TdmLoseTag));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_EQ(text(g().TotalReward), "600");
    // The completion panel closes the run and says what it achieved.
    EXPECT_EQ(text(g().ResultTitle), "RUN OVER");
    EXPECT_EQ(text(g().ResultKills), "4");
    // The player stays dead through these frames, so a payment repeated per frame would lift the
    // coins beyond 610.
    e.stepFrames(30);
    EXPECT_EQ(getInt(keys::kCoins), 610);
}

INSTANTIATE_TEST_SUITE_P(Damage, SurvivalDeathTest, ::testing::Values(100.f, 1000.f));

// Counterpart to the survival run, where the same panel is retitled: three kills meet level 0's
// target, and 5.1 s carries the game past the banner.
TEST_F(KillTargetTest, AWonMissionKeepsItsTitleAndShowsItsKills) {
    play(1, 0);
    kill(3);
    e.stepSeconds(5.1f);
    ASSERT_TRUE(own(g().MissionCompletedPanel));
    EXPECT_EQ(text(g().ResultTitle), "MISSION COMPLETE");
    EXPECT_EQ(text(g().ResultKills), "3");
}

// One frame restores the reserve from 3, so the refill belongs to the per-frame rules and does not
// wait for a reload.
TEST_F(KillTargetTest, TheReserveAmmunitionOfTheFirstWeaponIsKeptFull) {
    play(1, 0);
    auto* weapon = e.findComponent<fps::WeaponController>();
    weapon->reserveAmmo = 3;
    e.step();
    EXPECT_EQ(weapon->reserveAmmo, 1000000000);
}

// The icon is up as soon as the kill returns, before a frame runs. The checks at 0.95 s and 1.05 s
// bracket its one second.
TEST_F(KillTargetTest, TheHeadShotIconHidesOneSecondAfterItAppeared) {
    play(1, 0);
    kill(1, /*head=*/true);
    EXPECT_TRUE(own(g().Headahoticon));
    e.stepSeconds(0.95f);
    EXPECT_TRUE(own(g().Headahoticon));
    e.stepSeconds(0.1f);
    EXPECT_FALSE(own(g().Headahoticon));
}

}  // namespace
