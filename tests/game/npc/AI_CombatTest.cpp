// Combat: chasing, stopping and turning, the firing cone, the shot's timings, the search and the
// give-up, hunters, taunts and alerts, the scene warm-up and turns along a world axis.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "NpcWorld.h"
#include "platform/fps/RoundImpacts.h"

namespace {
using namespace npctest;
namespace seq = game::npcseq;

class Combat : public NpcWorld {
  protected:
    // A soldier past its blind second that has not seen the player yet.
    game::AI& soldier(const std::string& name, Vec3 at, SoldierOptions o = {}) {
        const Vec3 parked = player->transform().position();
        placePlayer({0, 0, -200});
        game::AI& npc = addSoldier(name, at, o);
        seconds(1.2f);
        placePlayer(parked);
        return npc;
    }
    int rounds(const game::AI& npc) { return npc.object().getComponent<fps::NpcWeapon>()->roundsFired(); }
};

TEST_F(Combat, ATargetAtTwentyIsChasedAtRunSpeedWithoutFiring) {
    placePlayer({0, 0, 20});
    game::AI& npc = soldier("Chaser", {0, 0, 0});
    seconds(1);
    EXPECT_EQ(npc.target().get(), player);
    EXPECT_TRUE(npc.isSequenceRunning(seq::kAttackTarget));
    EXPECT_EQ(animState(npc), 2);
    EXPECT_GT(position(npc).z, 3);  // running, 6 units a second
    EXPECT_EQ(rounds(npc), 0);
}

TEST_F(Combat, AtFourteenTheNpcStopsTurnsWithinTwoSecondsAndFiresOnceInTheCone) {
    placePlayer({0, 0, 14});
    game::AI& npc = soldier("Shooter", {0, 0, 0}, {.yaw = 60});  // the player 60 degrees off its facing
    const Vec3 at = position(npc);
    double firstRound = -1;
    for (int frame = 0; frame < 180 && firstRound < 0; ++frame) {
        e.step();
        if (rounds(npc) > 0) firstRound = now();
    }
    ASSERT_GT(firstRound, 0) << "never fired";
    EXPECT_LT(angleTo(npc, player->transform().position()), 3.f);
    EXPECT_LT(glm::distance(position(npc), at), 0.5f);  // it stopped where it saw him
    EXPECT_NEAR(npc.attackTime(), firstRound + 2, 0.05);
}

// Its eyes see the player under a rail that its gun, higher up, would strike: it holds its fire
// and closes in until its rounds have a clear way, then shoots him.
TEST_F(Combat, ATargetSeenWhereTheGunCannotReachIsClosedInOnNotFiredAt) {
    struct Impacts final : fps::RoundImpactListener {
        explicit Impacts(engine::Engine& engine) : feed(fps::RoundImpacts::of(engine)) { feed.add(*this); }
        ~Impacts() override { feed.remove(*this); }
        void roundStruck(const fps::RoundImpact& impact) override {
            if (impact.point.z < 1) ++onTheRail;
        }
        fps::RoundImpacts& feed;
        int onTheRail = 0;
    } impacts{e};
    placePlayer({0, 0, 10});
    game::AI& npc = soldier("Under the rail", {0, 0, 0});
    fps::NpcWeapon& weapon = *npc.object().getComponent<fps::NpcWeapon>();
    weapon.baseSpread = weapon.rangeSpread = 0;  // every round on the line
    addWall("Rail", position(npc) + Vec3{0, 1.35f, 0.8f}, {2, 0.15f, 0.1f});  // the muzzle at 1.4, 0.5 ahead
    seconds(6);
    EXPECT_EQ(impacts.onTheRail, 0) << "no round into the rail";
    EXPECT_GT(position(npc).z, 0.8f) << "it moved past the rail";
    EXPECT_LT(character->hitPoints, 100) << "and then hit the player";
}

TEST_F(Combat, AShotWindsUpFiresAndPausesWithTheAttackPoseThenGoesIdle) {
    placePlayer({0, 0, 10});
    game::AI& npc = soldier("Shooter", {0, 0, 0}, {.yaw = 180});  // facing away: no attack of its own
    npc.stopAllSequences();
    npc.targetPlayer();
    auto& animator = *npc.object().getComponent<engine::Animator>();
    npc.startSequence(seq::kShoot, npc.Shoot());
    EXPECT_TRUE(npc.isShooting());
    EXPECT_EQ(animState(npc), 3);
    EXPECT_TRUE(animator.getBool(game::kAttackTrigger) || animator.currentStateName() != "");
    seconds(0.3f);
    EXPECT_EQ(rounds(npc), 0);  // still raising the gun
    seconds(0.1f);
    EXPECT_GT(rounds(npc), 0);
    seconds(0.25f);  // the pause is at least delayShootTime
    EXPECT_TRUE(npc.isShooting());
    EXPECT_EQ(animState(npc), 3);
    seconds(0.8f);  // and at most delayShootTime + 0.75
    EXPECT_FALSE(npc.isShooting());
    EXPECT_EQ(animState(npc), 0);
}

TEST_F(Combat, AHiddenPlayerIsSearchedForUntilSixSecondsAfterTheLastSightingThenGivenUp) {
    placePlayer({0, 0, 20});
    game::AI& npc = soldier("Searcher", {0, 0, 0});
    seconds(0.5f);
    ASSERT_TRUE(npc.targetVisible());
    npc.agent()->setEnabled(false);  // it stays where it is, so the wall keeps hiding the player
    addWall("Wall", {0, 1, 10}, {10, 4, 0.5f});
    seconds(5.4f);
    EXPECT_TRUE(npc.isSequenceRunning(seq::kAttackTarget));
    EXPECT_EQ(npc.target().get(), player);
    EXPECT_FALSE(npc.targetVisible());
    seconds(1.0f);
    EXPECT_FALSE(npc.isSequenceRunning(seq::kAttackTarget));
    EXPECT_FALSE(npc.targetVisible());
    EXPECT_FALSE(npc.heardPlayer());
    EXPECT_TRUE(npc.isSequenceRunning(seq::kStandWatch));
}

TEST_F(Combat, AHunterRunsAtThePlayerFromAnywhereAndNeverGivesUp) {
    placePlayer({0, 0, 35});
    addWall("Wall", {0, 1, 30}, {20, 4, 0.5f});
    game::AI& hunter = addSoldier("Hunter", {0, 0, -30}, {.start = false});
    hunter.huntPlayer = true;
    seconds(3);
    EXPECT_GT(position(hunter).z, -20);
    hunter.agent()->setEnabled(false);  // held behind the wall, far from him
    seconds(10);
    EXPECT_TRUE(hunter.isSequenceRunning(seq::kAttackTarget));
    EXPECT_EQ(hunter.target().get(), player);
}

TEST_F(Combat, WithoutAlertsTauntsComeAtMostEveryTauntDelayAndAnAlertComesFirst) {
    placePlayer({0, 0, 10});
    game::AI& plain = soldier("Taunter", {0, 0, 0});
    plain.tauntSnds = {engine::AudioClip::silent("taunt", 0.3f)};
    plain.tauntChance = 1;
    seconds(6.1f);
    EXPECT_GE(plays("taunt"), 2);
    EXPECT_LE(plays("taunt"), 3);  // at most one per 2 s

    game::AI& alerted = soldier("Alerted", {6, 0, 0});
    alerted.tauntSnds = {engine::AudioClip::silent("taunt2", 0.3f)};
    alerted.alertSnds = {engine::AudioClip::silent("alert", 0.3f)};
    alerted.tauntChance = 1;
    seconds(0.5f);
    EXPECT_EQ(plays("alert"), 1);
    seconds(1.2f);
    EXPECT_EQ(plays("taunt2"), 0);  // the alert itself counts as the last taunt
    seconds(2.5f);  // passes wait for the shots: the next attempt comes a little after 2 s
    EXPECT_EQ(plays("taunt2"), 1);
    EXPECT_EQ(plays("alert"), 1);
}

TEST_F(Combat, AnAttackInTheFirstSecondAfterTheSceneLoadedWaitsASecondFirst) {
    e.loadScene("Arena");
    e.step();
    navSystem.setMesh(floorMesh());
    registry = e.findObject("NPC Manager")->getComponent<fps::NpcRegistry>();
    addPlayer();
    placePlayer({0, 0, 10});
    game::AI& hunter = addSoldier("Early", {0, 0, 0}, {.start = false});
    hunter.huntPlayer = true;
    hunter.alertSnds = {engine::AudioClip::silent("early alert", 0.3f)};
    seconds(0.9f);  // spawned at 0.1 s: its attack is waiting
    EXPECT_TRUE(hunter.isSequenceRunning(seq::kAttackTarget));
    EXPECT_EQ(plays("early alert"), 0);
    seconds(0.4f);
    EXPECT_EQ(plays("early alert"), 1);
}

struct AxisCase {
    const char* name;
    Vec3 point;
};

class AxisTurn : public Combat, public ::testing::WithParamInterface<AxisCase> {};

// Straight along a world axis from the NPC: the turn still faces it.
TEST_P(AxisTurn, APointStraightAlongAWorldAxisIsFaced) {
    placePlayer({0, 0, -200});
    game::AI& npc = addSoldier("Turner", {0, 0, 0}, {.yaw = 135});
    seconds(0.5f);
    npc.stopAllSequences();
    const Vec3 point = position(npc) + GetParam().point;
    npc.startTurn(point, 20, 2, false);
    seconds(1.5f);
    EXPECT_LT(angleTo(npc, point), 1.f);
    EXPECT_NEAR(npc.transform().eulerAngles().x, 0, 1e-3);  // yaw only
    seconds(0.6f);
    EXPECT_FALSE(npc.isTurning());
}

INSTANTIATE_TEST_SUITE_P(Axes, AxisTurn,
                         ::testing::Values(AxisCase{"AlongZ", {0, 0, 10}}, AxisCase{"AlongX", {10, 0, 0}},
                                           AxisCase{"AlongMinusX", {-10, 0, 0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Combat, APointStraightAboveEndsTheTurnAtOnce) {
    placePlayer({0, 0, -200});
    game::AI& npc = addSoldier("Turner", {0, 0, 0}, {.yaw = 135});
    seconds(0.5f);
    npc.stopAllSequences();
    const float yaw = npc.transform().eulerAngles().y;
    npc.startTurn(position(npc) + Vec3{0, 5, 0}, 20, 2, false);
    e.step();
    EXPECT_FALSE(npc.isTurning());
    EXPECT_NEAR(npc.transform().eulerAngles().y, yaw, 1e-3);
}

}  // namespace
