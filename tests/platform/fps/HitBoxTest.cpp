// Hit boxes: team scores by the dying agent's side, and the head-shot rules as the package keeps
// them, with the mission's say on whether head shots pay.
#include <gtest/gtest.h>

#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

// Builds a scene with two soldiers, fires hits at a named child box of one of them, and reads the
// outcome from the saved scores and rewards, the soldier's hit points and the mission's counters.
// Each test calls play() before anything else, because npc(), mission() and shoot() look their
// objects up in the loaded scene and dereference what they find. The parameterised suites below
// reuse these helpers and keep only their case tables to themselves.
class HitBoxTest : public PlayerTest {
  protected:
    // Two soldiers, the first fighting on the player's side, and a mission when `withMission`.
    void play(bool withMission = true) {
        load([withMission](engine::Scene& s) {
            soldier(s, "Friend", {-4, 0, 10}, 1).getComponent<test::FakeAgent>()->followPlayer = true;
            soldier(s, "Enemy", {4, 0, 10}, 2);
            if (withMission) s.createRoot("Mission").addComponent<test::FakeMission>();
        });
    }
    fps::NpcDamage& npc(const char* name) { return *e.findObject(name)->getComponent<fps::NpcDamage>(); }
    test::FakeMission& mission() { return *e.findComponent<test::FakeMission>(); }
    fps::HitResult shoot(const char* npcName, const char* box, fps::Hit hit, float distance = 2) {
        SceneObject& target = *npc(npcName).object().findChild(box);
        // The attacker stands straight back along z from the box itself, not from the soldier's
        // feet, so the gap between attacker and box is exactly `distance`. The 14.9 and 15 cases
        // depend on that.
        hit.attackerPosition = target.transform().position() + Vec3{0, 0, -distance};
        return target.getComponent<fps::HitBox>()->applyHit(hit);
    }
};

// `dying` is looked up as an object name, so it has to match one of the two soldiers that play()
// creates.
struct TeamScoreCase {
    const char* name;
    const char* dying;
    int playerScore, enemyScore;
};

class TeamScoreTest : public HitBoxTest, public ::testing::WithParamInterface<TeamScoreCase> {};

// One side dies per case, so a kill counted for the wrong team shows.
TEST_P(TeamScoreTest, AKillScoresForTheTeamOppositeTheDyingAgentsSide) {
    const TeamScoreCase& c = GetParam();
    play();
    shoot(c.dying, "Body", {.damage = 10});  // hurt, not killed: no score
    EXPECT_EQ(getInt(fps::keys::kPlayerScore) + getInt(fps::keys::kEnemyScore), 0);
    shoot(c.dying, "Body", {.damage = 1000, .fromPlayer = true});
    shoot(c.dying, "Body", {.damage = 1000});  // a dead body scores no more
    EXPECT_EQ(getInt(fps::keys::kPlayerScore), c.playerScore);
    EXPECT_EQ(getInt(fps::keys::kEnemyScore), c.enemyScore);
}

// The name field becomes the test's suffix, so it must be unique within the suite and hold only
// characters GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Sides, TeamScoreTest,
                         ::testing::Values(TeamScoreCase{"AGreenFighterDiesTheRedTeamScores", "Friend", 0, 1},
                                           TeamScoreCase{"ARedFighterDiesTheGreenTeamScores", "Enemy", 1, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// When `mission` is false, `missionPays` and `icons` are not used: there is no mission to set up
// or to count icons.
struct HeadShotCase {
    const char* name;
    const char* box;
    float distance;
    bool fromPlayer, explosion;
    int damage;
    bool mission, missionPays;
    int icons;
    int reward;
};

class HeadShotTest : public HitBoxTest, public ::testing::WithParamInterface<HeadShotCase> {};

TEST_P(HeadShotTest, OnlyAClosePlayerKillThroughTheHeadIsAHeadShotAndPaysWhereTheMissionSaysSo) {
    const HeadShotCase& c = GetParam();
    play(c.mission);
    // Set after loading, when the mission exists, and before the shot whose payment it governs.
    if (c.mission) mission().headShotsPayCoins = c.missionPays;
    // The cast is needed because brace initialisation refuses to narrow a non-constant int to
    // float.
    shoot("Enemy", c.box,
          {.damage = static_cast<float>(c.damage), .fromPlayer = c.fromPlayer, .explosion = c.explosion},
          c.distance);
    if (c.mission) {
        EXPECT_EQ(mission().headShotIcons, c.icons);
    }
    EXPECT_EQ(getInt(fps::keys::kHeadshotReward), c.reward);
}

// The first row is the kill that pays 200, and the later rows each change one condition of it.
// 14.9 still pays and 15 does not, so the distance limit is exclusive. The last row expects 200
// with no mission at all, so only a mission that is present can withhold the coins.
INSTANTIATE_TEST_SUITE_P(
    Rules, HeadShotTest,
    ::testing::Values(
        HeadShotCase{"CloseHeadKill", "Head", 2, true, false, 1000, true, true, 1, 200},
        HeadShotCase{"JustInside15", "Head", 14.9f, true, false, 1000, true, true, 1, 200},
        HeadShotCase{"At15", "Head", 15, true, false, 1000, true, true, 0, 0},
        HeadShotCase{"BodyKill", "Body", 2, true, false, 1000, true, true, 0, 0},
        HeadShotCase{"NotThePlayer", "Head", 2, false, false, 1000, true, true, 0, 0},
        HeadShotCase{"Explosion", "Head", 2, true, true, 1000, true, true, 0, 0},
        HeadShotCase{"HeadHitThatDoesNotKill", "Head", 2, true, false, 10, true, true, 0, 0},
        HeadShotCase{"AMissionThatDoesNotPayShowsTheIcon", "Head", 2, true, false, 1000, true, false, 1, 0},
        HeadShotCase{"WithoutAMissionItPays", "Head", 2, true, false, 1000, false, false, 0, 200}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HitBoxTest, TheHeadBoxMultipliesTheDamage) {
    play();
    shoot("Enemy", "Head", {.damage = 30, .fromPlayer = true});
    EXPECT_FLOAT_EQ(npc("Enemy").hitPoints, 40);  // 100 - 2 × 30
}

TEST_F(HitBoxTest, AHeadScoresItsHeadShotOnce) {
    play();
    shoot("Enemy", "Head", {.damage = 1000, .fromPlayer = true});
    // The second shot meets every condition the first one met, yet the totals stay at 1 icon and
    // 200 coins rather than 2 and 400. Restoring the hit points does not make the head pay again.
    npc("Enemy").hitPoints = 100;  // up again, as a test can make it
    shoot("Enemy", "Head", {.damage = 1000, .fromPlayer = true});
    EXPECT_EQ(mission().headShotIcons, 1);
    EXPECT_EQ(getInt(fps::keys::kHeadshotReward), 200);
}

}  // namespace
