// Orders and factions: the player's use presses (follow, stay, the debounce, jokes), the
// registry's move order, a friend shot by the player and where it aims at him, and a change of side.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "NpcWorld.h"

namespace {
using namespace npctest;

class Orders : public NpcWorld {
  protected:
    game::AI& friendly(const std::string& name, Vec3 at) {
        game::AI& npc = addSoldier(name, at, {.faction = 1});
        npc.followOnUse = true;
        npc.stayFx1 = npc.stayFx2 = engine::AudioClip::silent("stay", 0.3f);
        npc.followFx1 = npc.followFx2 = engine::AudioClip::silent("follow", 0.3f);
        return npc;
    }
};

TEST_F(Orders, UsePressesToggleFollowingOnlyAfterTheDebounce) {
    struct Case {
        const char* name;
        std::vector<float> gaps;  // seconds before each press after the first
        bool follows;
        int followLines, stayLines;
    };
    const Case cases[] = {
        {"one press follows", {}, true, 1, 0},
        {"again after 0.6 s stays", {0.6f}, false, 1, 1},
        {"again after 0.3 s only counts", {0.3f}, true, 1, 0},
        {"three slow presses follow again", {0.6f, 0.6f}, true, 2, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placePlayer({0, 0, -6});  // behind the soldier, which faces +z
        game::AI& npc = friendly("Friend " + std::to_string(n++), {0, 0, 0});
        seconds(1.2f);
        const int follow0 = plays("follow"), stay0 = plays("stay");
        npc.CommandNPC();
        Vec3 pressedAt = position(npc);
        for (float gap : c.gaps) {
            seconds(gap);
            pressedAt = position(npc);
            npc.CommandNPC();
        }
        EXPECT_EQ(npc.followPlayer, c.follows);
        EXPECT_EQ(plays("follow") - follow0, c.followLines);
        EXPECT_EQ(plays("stay") - stay0, c.stayLines);
        if (!c.follows) {
            EXPECT_LT(glm::distance(npc.homePosition(), pressedAt), 0.01f) << "guards the spot";
        }
        seconds(2);
        EXPECT_LT(angleTo(npc, player->transform().position()), 10.f) << "turned to the player";
        e.destroy(npc.object());
        e.step();
    }
}

TEST_F(Orders, ThirtyFourQuickPressesTellAJokeAndAPauseRestartsTheCount) {
    placePlayer({0, 0, -6});
    game::AI& npc = friendly("Joker", {0, 0, 0});
    npc.jokeFx = engine::AudioClip::silent("joke", 1);
    seconds(1.2f);
    auto press = [&](int times) {
        for (int i = 0; i < times; ++i) {
            npc.CommandNPC();
            seconds(0.2f);
        }
    };
    press(33);
    EXPECT_EQ(plays("joke"), 0);
    press(1);
    EXPECT_EQ(plays("joke"), 1) << "the 34th quick press";
    press(33);
    EXPECT_EQ(plays("joke"), 1) << "a new count began";
    seconds(0.6f);  // the pause restarts it: the first press after it only ends the old count
    press(34);
    EXPECT_EQ(plays("joke"), 1);
    press(1);
    EXPECT_EQ(plays("joke"), 2);
}

TEST_F(Orders, AMoveOrderSendsFollowersNotLeadersAndTheyStayUntilUsed) {
    placePlayer({0, 0, -4});
    game::AI& follower = friendly("Follower", {2, 0, 0});
    game::AI& leader = friendly("Leader", {-2, 0, 0});
    game::AI& idle = friendly("Idle", {4, 0, 0});
    // Beyond every range: an enemy in reach of the run would (rightly) stop it for a fight.
    game::AI& enemy = addSoldier("Enemy follower", {-38, 0, 38});
    follower.followPlayer = leader.followPlayer = true;
    leader.leadPlayer = true;
    seconds(1.2f);
    const Vec3 spot{0, 0, 20};
    enemy.followPlayer = true;  // only for the order: following, it would walk into the fight
    registry->moveOrder(spot);
    enemy.followPlayer = false;
    EXPECT_TRUE(follower.orderedMove());
    EXPECT_FALSE(follower.followPlayer);
    for (const game::AI* skipped : {&leader, &idle, &enemy})
        EXPECT_FALSE(skipped->orderedMove()) << skipped->object().name();
    EXPECT_TRUE(leader.followPlayer);

    seconds(1);
    EXPECT_EQ(animState(follower), 2) << "runs";
    // About 20 units at run speed 6, with the path's set-up and the pass interval: a follower
    // that walked, or was held up, would still be on its way.
    seconds(4);
    EXPECT_LT(glm::distance(position(follower), spot), follower.pickNextDestDist + 0.5f);
    placePlayer({-20, 0, -20});  // walks away: the follower stays
    seconds(4);
    EXPECT_LT(glm::distance(position(follower), spot), follower.pickNextDestDist + 0.5f);
    follower.CommandNPC();  // used again: follows him
    EXPECT_FALSE(follower.orderedMove());
    EXPECT_TRUE(follower.followPlayer);
}

TEST_F(Orders, AFriendShotByThePlayerTurnsOnHimButTheRegistryNeverHandsHimOver) {
    placePlayer({0, 0, -40});
    game::AI& npc = friendly("Friend", {0, 0, 0});
    seconds(1.2f);
    EXPECT_EQ(npc.target().get(), nullptr);
    fps::Hit hit;
    hit.damage = 10;
    hit.fromPlayer = true;
    hit.attackerPosition = player->transform().position();
    npc.object().getComponent<fps::NpcDamage>()->applyDamage(hit);
    EXPECT_EQ(npc.target().get(), player);
    EXPECT_TRUE(npc.playerAttacked());
    EXPECT_TRUE(npc.damaged());

    // Once the fight is over, the registry does not give him back; his shots do.
    Arrange::endFight(npc);
    registry->closestTarget(npc, position(npc), 1000, npc.factionNum);
    EXPECT_EQ(npc.target().get(), nullptr);
    placePlayer({0, 0, -20});
    playerFires();
    seconds(0.4f);
    EXPECT_TRUE(npc.heardPlayer());
}

TEST_F(Orders, ChangeFactionTwoDropsTheTargetAndFightsThePlayerFromTheNextPass) {
    placePlayer({0, 0, 10});  // in front, in sight
    game::AI& npc = friendly("Turncoat", {0, 0, 0});
    game::AI& enemy = addSoldier("Enemy", {20, 0, 20}, {.faction = 2});
    seconds(1.5f);
    EXPECT_NE(npc.target().get(), player) << "a friend does not pick the player";
    (void)enemy;
    npc.ChangeFaction(2);
    EXPECT_EQ(npc.target().get(), nullptr);
    EXPECT_EQ(npc.factionNum, 2);
    seconds(0.7f);  // the attack on its old target ends, then the next posture pass picks him
    EXPECT_EQ(npc.target().get(), player);
}

}  // namespace

namespace {
using namespace npctest;

// Turned on the player by his shot, an NPC aims at a quarter of his capsule's height, whatever
// that height is.
class RetaliationAim : public Orders, public ::testing::WithParamInterface<float> {};

TEST_P(RetaliationAim, TheShotNpcAimsAtAQuarterOfThePlayersCapsule) {
    const float height = GetParam();
    player->getComponent<physics::CharacterController>()->height = height;
    placePlayer({0, 0, -10});
    game::AI& npc = addSoldier("Shot", {0, 0, 0});
    seconds(1.2f);
    npc.object().findChild("Body")->getComponent<fps::HitBox>()->applyHit({.damage = 5, .fromPlayer = true});
    ASSERT_EQ(npc.target().get(), player);
    EXPECT_NEAR(npc.targetEyeHeight(), 0.25f * height, 0.01f * height);
    EXPECT_NEAR(npc.aimPoint().y, 0.25f * height, 0.01f * height);
}

INSTANTIATE_TEST_SUITE_P(CapsuleHeights, RetaliationAim, ::testing::Values(1.f, 1.8f, 2.4f));

}  // namespace
