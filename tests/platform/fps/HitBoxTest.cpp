// Hit boxes: team scores by the dying agent's side, and the head-shot rules.
#include <gtest/gtest.h>

#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

// Hits NPCs through their named hit boxes and checks what the mission stores as a result. Each
// test starts a mode with play(), takes a living NPC and sends its hits through shoot(), which
// finds the box, places the attacker and hands the hit to the box's HitBox component. The results
// are read back as stored scores and rewards, the head-shot icon or the NPC's remaining hit
// points. The two parameterised fixtures derive from this one, so their cases share the same path.
class HitBoxTest : public MissionTest {
  protected:
    // The attacker is put the given distance from the box itself, along negative z, so a case's
    // distance is measured to the head or body that is hit and not to the NPC's origin. Any
    // attackerPosition the caller filled in is overwritten, but only in this copy of the hit.
    fps::HitResult shoot(fps::NpcDamage& npc, const char* box, fps::Hit hit, float distance = 2) {
        SceneObject& target = test::require(npc.object().findChild(box), "the NPC has no such box");
        hit.attackerPosition = target.transform().position() + engine::Vec3{0, 0, -distance};
        return test::require(target.getComponent<fps::HitBox>(), "the box has no HitBox").applyHit(hit);
    }
};

struct TeamScoreCase {
    const char* name;
    int fighter;  // the deathmatch's fighters: 0 and 1 follow the player (green), 2 and 3 are red
    int playerScore, enemyScore;
};

class TeamScoreTest : public HitBoxTest, public ::testing::WithParamInterface<TeamScoreCase> {};

// One side dies per case, so a kill counted for the wrong team shows.
TEST_P(TeamScoreTest, AKillScoresForTheTeamOppositeTheDyingAgentsSide) {
    const TeamScoreCase& c = GetParam();
    play(0);
    fps::NpcDamage& npc = *livingNpcs().at(static_cast<std::size_t>(c.fighter));
    shoot(npc, "Body", {.damage = 10});  // hurt, not killed: no score
    EXPECT_EQ(getInt(keys::kPlayerScore) + getInt(keys::kEnemyScore), 0);
    // The same NPC is hit again after this kill, so its object and its Body box must outlive the
    // death for shoot() to find them.
    shoot(npc, "Body", {.damage = 1000, .fromPlayer = true});
    shoot(npc, "Body", {.damage = 1000});  // a dead body scores no more
    EXPECT_EQ(getInt(keys::kPlayerScore), c.playerScore);
    EXPECT_EQ(getInt(keys::kEnemyScore), c.enemyScore);
}

INSTANTIATE_TEST_SUITE_P(Sides, TeamScoreTest,
                         ::testing::Values(TeamScoreCase{"AGreenFighterDiesTheRedTeamScores", 0, 0, 1},
                                           TeamScoreCase{"ARedFighterDiesTheGreenTeamScores", 2, 1, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct HeadShotCase {
    const char* name;
    int mode;
    const char* box;
    float distance;
    bool fromPlayer, explosion;
    int damage;
    bool icon;
    int reward;
};

class HeadShotTest : public HitBoxTest, public ::testing::WithParamInterface<HeadShotCase> {};

TEST_P(HeadShotTest, OnlyAClosePlayerKillThroughTheHeadIsAHeadShot) {
    const HeadShotCase& c = GetParam();
    play(c.mode, 0);
    // Calling back() on an empty list is undefined, so the mode must start with at least one
    // living NPC.
    fps::NpcDamage& npc = *livingNpcs().back();
    shoot(npc, c.box,
          {.damage = static_cast<float>(c.damage), .fromPlayer = c.fromPlayer, .explosion = c.explosion},
          c.distance);
    EXPECT_EQ(own(g().Headahoticon), c.icon);
    EXPECT_EQ(getInt(keys::kHeadshotReward), c.reward);
}

// Each case after the first changes one input of CloseHeadKill, so a failure points at one rule.
// The range is strict: 14.9 counts and 15 does not. The hit of 10 is doubled by the head box to
// 20, which leaves 80 of 100 hit points and so is no kill.
INSTANTIATE_TEST_SUITE_P(
    Rules, HeadShotTest,
    ::testing::Values(HeadShotCase{"CloseHeadKill", 1, "Head", 2, true, false, 1000, true, 200},
                      HeadShotCase{"JustInside15", 1, "Head", 14.9f, true, false, 1000, true, 200},
                      HeadShotCase{"At15", 1, "Head", 15, true, false, 1000, false, 0},
                      HeadShotCase{"BodyKill", 1, "Body", 2, true, false, 1000, false, 0},
                      HeadShotCase{"NotThePlayer", 1, "Head", 2, false, false, 1000, false, 0},
                      HeadShotCase{"Explosion", 1, "Head", 2, true, true, 1000, false, 0},
                      HeadShotCase{"HeadHitThatDoesNotKill", 1, "Head", 2, true, false, 10, false, 0},
                      HeadShotCase{"TeamDeathmatchShowsButPaysNothing", 0, "Head", 2, true, false, 1000, true,
                                   0},
                      HeadShotCase{"Survival", 2, "Head", 2, true, false, 1000, true, 200}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A hit of 30 is small enough to survive even when doubled, so the multiplier can be read from the
// hit points that remain.
TEST_F(HitBoxTest, TheHeadBoxMultipliesTheDamage) {
    play(1, 0);
    fps::NpcDamage& npc = *livingNpcs()[0];
    shoot(npc, "Head", {.damage = 30, .fromPlayer = true});
    EXPECT_FLOAT_EQ(npc.hitPoints, 40);  // 100 - 2 × 30
}

}  // namespace
