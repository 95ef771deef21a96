// Perception: the rear blind spot, hearing the player's shots, crouching out of the detection
// range, dead targets, and what lies along the sight ray.
#include <gtest/gtest.h>

#include "NpcWorld.h"

namespace {
using namespace npctest;

class Perception : public NpcWorld {
  protected:
    // A soldier that has had its blind second after spawning.
    game::AI& awakeSoldier(const std::string& name, Vec3 at, SoldierOptions o = {}) {
        game::AI& npc = addSoldier(name, at, o);
        seconds(1.2f);
        return npc;
    }
};

// Facing +z at the origin; the player 10 units behind it.
TEST_F(Perception, AWalkingPlayerBehindIsNotSeenASprintingOneIs) {
    placePlayer({0, 0, -10});
    game::AI& npc = awakeSoldier("Sentry", {0, 0, 0});
    seconds(0.7f);
    EXPECT_EQ(npc.target().get(), player);  // picked by the registry, unseen
    EXPECT_FALSE(npc.targetVisible());
    EXPECT_TRUE(npc.playerIsBehind());

    body->sprinting = true;
    seconds(0.4f);
    EXPECT_TRUE(npc.targetVisible());
    EXPECT_FALSE(npc.playerIsBehind());
}

TEST_F(Perception, AnNpcShotWithinSixSecondsSeesBehindItAndTargetsTheLeanPoint) {
    placePlayer({0, 0, -10});
    game::AI& npc = awakeSoldier("Sentry", {0, 0, 0});
    npc.object().findChild("Body")->getComponent<fps::HitBox>()->applyHit(
        {.damage = 5, .attackerPosition = {0, 1, -10}, .fromPlayer = true});
    body->leanAmt = 1;
    seconds(0.7f);
    EXPECT_EQ(npc.target().get(), body->leanObj.get());
    EXPECT_TRUE(npc.targetVisible());
    EXPECT_TRUE(npc.aimsAtLeanPoint());

    body->leanAmt = 0;  // upright again: back to the body (after the shot it may be firing)
    seconds(1.6f);
    EXPECT_EQ(npc.target().get(), player);
}

struct HearingCase {
    const char* name;
    int faction;
    bool silenced, wall, dropped, attacked;
    float distance;
    bool heard;
};

class Hearing : public Perception, public ::testing::WithParamInterface<HearingCase> {};

TEST_P(Hearing, TheShotsOfAnOrdinaryGunAreHeardThroughWalls) {
    const HearingCase& c = GetParam();
    placePlayer({0, 0, -c.distance});
    if (c.wall) addWall("Wall", {0, 1.5f, -2}, {20, 3, 0.5f});
    game::AI& npc = awakeSoldier("Listener", {0, 0, 0}, {.faction = c.faction});
    if (c.attacked) Arrange::attackedByPlayer(npc);
    if (c.dropped) body->dropTime = static_cast<float>(now()) - 1;
    playerFires(c.silenced);
    seconds(0.35f);
    EXPECT_EQ(npc.heardPlayer(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Hearing,
    ::testing::Values(HearingCase{"Ordinary", 2, false, false, false, false, 20, true},
                      HearingCase{"ThroughAWall", 2, false, true, false, false, 20, true},
                      HearingCase{"Silenced", 2, true, false, false, false, 20, false},
                      HearingCase{"BeyondListenRange", 2, false, false, false, false, 31, false},
                      HearingCase{"RightAfterADrop", 2, false, false, true, false, 20, false},
                      HearingCase{"FriendlyIgnoresShots", 1, false, false, false, false, 20, false},
                      HearingCase{"FriendlyOnceAttacked", 1, false, false, false, true, 20, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Hearing, AShotHeardMoreThanTwoSecondsAgoIsNotHeard) {
    placePlayer({0, 0, 20});
    playerFires();
    seconds(2.1f);
    game::AI& npc = awakeSoldier("Late", {0, 0, 0}, {.yaw = 180});
    EXPECT_FALSE(npc.heardPlayer());
}

struct StanceCase {
    const char* name;
    bool crouched, prone, heard;
    float distance;
    bool picked;
};

class Stance : public Perception, public ::testing::WithParamInterface<StanceCase> {};

// With attackRangeAmt 30: crouched the range is 12, prone 9.
TEST_P(Stance, ACrouchingPlayerIsDetectedOnlyCloser) {
    const StanceCase& c = GetParam();
    placePlayer({0, 0, c.distance});
    body->crouched = c.crouched;
    body->prone = c.prone;
    game::AI& npc = awakeSoldier("Sentry", {0, 0, 0}, {.yaw = 180});  // facing away: sight is not the point
    if (c.heard) {
        playerFires();
        seconds(0.35f);
        ASSERT_TRUE(npc.heardPlayer());
    }
    Arrange::endFight(npc);
    registry->closestTarget(npc, npc.transform().position(), 30, npc.factionNum);
    EXPECT_EQ(npc.target().get() == player, c.picked);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Stance,
                         ::testing::Values(StanceCase{"Standing15", false, false, false, 15, true},
                                           StanceCase{"Crouched15", true, false, false, 15, false},
                                           StanceCase{"Crouched11", true, false, false, 11, true},
                                           StanceCase{"CrouchedButHeard", true, false, true, 15, true},
                                           StanceCase{"Prone10", false, true, false, 10, false},
                                           StanceCase{"Prone8", false, true, false, 8, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Perception, ATargetNpcThatDiesIsDroppedAtTheNextPass) {
    placePlayer({0, 0, -35});  // out of everyone's range
    game::AI& hunter = awakeSoldier("Red", {0, 0, 0});
    game::AI& prey = awakeSoldier("Green", {0, 0, 8}, {.faction = 1, .yaw = 180});
    seconds(0.4f);
    ASSERT_EQ(hunter.target().get(), &prey.object());

    prey.object().findChild("Body")->getComponent<fps::HitBox>()->applyHit({.damage = 1000});
    EXPECT_FALSE(prey.isInPlay());
    seconds(0.35f);
    EXPECT_EQ(hunter.target().get(), nullptr);
    EXPECT_FALSE(registry->contains(prey));
}

// The player 10 units ahead; what stands along the line decides.
struct SightCase {
    const char* name;
    float wallZ;  // a thin panel across the line, 0: none
    bool ownPanel;  // the panel belongs to the NPC itself
    bool visible;
};

class Sight : public Perception, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, TheNearestHitThatIsNotTheNpcDecides) {
    const SightCase& c = GetParam();
    placePlayer({0, 0, 10});
    game::AI& npc = awakeSoldier("Sentry", {0, 0, 0}, {.start = false});
    if (c.wallZ != 0) {
        SceneObject& panel = addWall("Panel", {0, 0.5f, c.wallZ}, {4, 2, 0.05f});
        if (c.ownPanel) panel.setParent(&npc.object());
    }
    seconds(0.7f);
    ASSERT_EQ(npc.target().get(), player);
    EXPECT_EQ(npc.targetVisible(), c.visible);
}

// The capsule's front is at z = 9.6 and the aim point at its centre, z = 10.
INSTANTIATE_TEST_SUITE_P(Rays, Sight,
                         ::testing::Values(SightCase{"ClearView", 0, false, true},
                                           SightCase{"WallInFrontOfTheTarget", 9, false, false},
                                           SightCase{"WallBehindTheTargetsFront", 9.8f, false, true},
                                           SightCase{"OnlyItsOwnColliders", 1, true, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Perception, NothingIsPerceivedInTheFirstSecondAfterSpawning) {
    placePlayer({0, 0, 20});
    game::AI& npc = addSoldier("Fresh", {0, 0, 0});
    playerFires();
    seconds(0.8f);  // spawned at 0.1 s: blind until 1.1 s
    EXPECT_FALSE(npc.heardPlayer());
    EXPECT_FALSE(npc.targetVisible());
    seconds(0.5f);
    EXPECT_TRUE(npc.heardPlayer());
}

}  // namespace

namespace {
using namespace npctest;

class SightMemory : public NpcWorld {};

TEST_F(SightMemory, TheHitOnTheTargetIsKeptWithoutDanglingOnceItsColliderIsGone) {
    placePlayer({0, 0, -39});
    game::AI& npc = addSoldier("Watcher", {0, 0, 0});
    game::AI& other = addSoldier("Other", {0, 0, 8}, {.faction = 1, .yaw = 180});
    seconds(1.5f);
    ASSERT_EQ(npc.target().get(), &other.object());
    ASSERT_TRUE(npc.targetVisible());
    ASSERT_TRUE(npc.attackHit().collider);
    EXPECT_NEAR(npc.attackHit().point.z, 8 - 0.35f, 0.1f);  // the body's front face
    e.destroy(other.object());
    e.step();
    EXPECT_FALSE(npc.attackHit().collider);  // reads none, never a freed collider
}

// An NPC whose NPC target fights behind a wall hears it while the shot rings (2 s).
TEST_F(SightMemory, AFightingTargetBehindAWallIsHeardWithinListenRange) {
    placePlayer({0, 0, -39});
    game::AI& npc = addSoldier("Listener", {0, 0, 0});
    game::AI& fighter = addSoldier("Fighter", {0, 0, 12}, {.faction = 1, .yaw = 180});
    addWall("Wall", {0, 1, 6}, {6, 3, 0.5f});
    seconds(1.5f);
    ASSERT_EQ(npc.target().get(), &fighter.object());
    EXPECT_FALSE(npc.heardTarget());
    Arrange::shotRingsUntil(fighter, now() + 2);  // it just fired
    seconds(0.35f);
    EXPECT_TRUE(npc.heardTarget());
    EXPECT_TRUE(npc.isSequenceRunning(game::npcseq::kAttackTarget));
}

class NoRegistry : public NpcWorld {
  protected:
    NoRegistry() : NpcWorld(false) {}
};

TEST_F(NoRegistry, AgentsStillFightThePlayerNeverTargetNpcsAndTheSceneSaysSoOnce) {
    placePlayer({0, 0, 10});
    game::AI& red = addSoldier("Red", {0, 0, 0});
    game::AI& green = addSoldier("Green", {3, 0, 0}, {.faction = 1});
    seconds(1.5f);
    EXPECT_EQ(red.target().get(), player);
    EXPECT_TRUE(red.targetVisible());
    EXPECT_EQ(green.target().get(), nullptr);  // Red stands right beside it: no NPC is handed out
    EXPECT_EQ(std::count(e.log().lines().begin(), e.log().lines().end(), std::string(fps::kMissingRegistryMessage)),
              1);
}

}  // namespace

namespace {
using namespace npctest;

// The target and its agent move together: an NPC never keeps the agent of a target it dropped,
// which its next sight test would take for a living target with no object to look at.
enum class Drop { BeyondAttackRange, ChangeOfSide };

class DroppedNpcTarget : public NpcWorld, public ::testing::WithParamInterface<Drop> {
  protected:
    // Every frame for `s` seconds: the target's agent, if any, is the target's own.
    void holdsTogether(const game::AI& npc, float s) {
        for (int frames = static_cast<int>(s * 60 + 0.5f); frames > 0; --frames) {
            const fps::NpcAgent* agent = npc.TargetAIComponent().get();
            ASSERT_TRUE(!agent || npc.target().get() == &agent->object()) << "at " << now() << " s";
            e.step();
        }
    }
};

TEST_P(DroppedNpcTarget, LeavesNoAgentBehindForTheNextSightTest) {
    placePlayer({0, 0, -39});
    game::AI& red = addSoldier("Red", {0, 0, 0});
    // Without legs it stays where the test puts it, and it neither moves nor fires back.
    game::AI& green = addSoldier("Green", {0, 0, 8}, {.faction = 1, .withNavAgent = false});
    green.stopAllSequences();
    if (GetParam() == Drop::ChangeOfSide) addWall("Wall", {0, 1, 4}, {6, 3, 0.5f});  // picked, never seen
    seconds(1.5f);
    ASSERT_EQ(red.TargetAIComponent().get(), &green);

    if (GetParam() == Drop::BeyondAttackRange) {
        ASSERT_TRUE(red.isSequenceRunning(game::npcseq::kAttackTarget));
        green.transform().setPosition({0, 0, 35});  // the attack's next pass drops it
    } else {
        ASSERT_FALSE(red.isSequenceRunning(game::npcseq::kAttackTarget));
        red.ChangeFaction(3);
    }
    holdsTogether(red, 1.5f);
    EXPECT_EQ(red.target().get(), GetParam() == Drop::ChangeOfSide ? &green.object() : nullptr)
        << "side 3 fights side 1 too: the registry hands Green back";
}

INSTANTIATE_TEST_SUITE_P(Exits, DroppedNpcTarget,
                         ::testing::Values(Drop::BeyondAttackRange, Drop::ChangeOfSide),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param == Drop::BeyondAttackRange
                                                    ? "BeyondAttackRange"
                                                    : "ChangeOfSide");
                         });

}  // namespace
