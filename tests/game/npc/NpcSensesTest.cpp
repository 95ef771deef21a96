// The senses alone, without an engine: hearing the player's shots at the edges of its windows,
// the blind second after spawning, the rear blind spot and the hit memory, what a blocked ray
// still lets through, and a target that is gone.
#include "game/npc/NpcSenses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace {

using engine::Vec3;
using game::NpcSenses;
using game::SenseInput;
using game::TargetChoice;
using game::TargetKind;

// The world as a test sets it: the target 10 ahead, the player's body or lean point there too,
// and the sight ray clear or blocked, counting the looks.
class FakeSight : public game::SightLine {
  public:
    Vec3 target{0, 0.4f, 10}, body{0, 0.45f, 10}, lean{0.45f, 1.6f, 10};
    bool blocked = false;
    int looks = 0;
    Vec3 aimPointFor(TargetChoice choice) override {
        return choice == TargetChoice::PlayerBody ? body : choice == TargetChoice::LeanPoint ? lean : target;
    }
    game::SightLook look(const Vec3&, const Vec3&, float, TargetKind) override {
        ++looks;
        return {.blocked = blocked};
    }
};

// An enemy at the origin facing +z, awake since long, never hit; the player 10 ahead of it with
// a gun in hand that has not fired for a minute.
SenseInput calmEnemy(double now = 100) {
    SenseInput in;
    in.now = now;
    in.spawnTime = 0;
    in.attackedTime = -16;
    in.eye = {0, 0.4f, 0};
    in.playerInReach = true;
    in.playerDistance = 10;
    in.weaponInHand = true;
    in.fireStartTime = now - 60;
    in.dropTime = -100;
    return in;
}

struct HearingCase {
    const char* name;
    double sinceShot;  // seconds since the player's gun started firing
    double sinceDrop;  // seconds since he dropped a carried object
    float distance;
    bool silenced;
    bool heard;
};

class HeardShot : public ::testing::TestWithParam<HearingCase> {};

TEST_P(HeardShot, ThePlayersShotIsHeardInsideEachWindowAndNotPastIt) {
    const HearingCase& c = GetParam();
    SenseInput in = calmEnemy();
    in.fireStartTime = in.now - c.sinceShot;
    in.dropTime = in.now - c.sinceDrop;
    in.playerDistance = c.distance;
    in.silenced = c.silenced;
    FakeSight sight;
    sight.blocked = true;  // through a wall
    NpcSenses senses;
    const TargetChoice choice = senses.sense(in, sight);
    EXPECT_EQ(senses.heardPlayer(), c.heard);
    if (c.heard) {
        EXPECT_EQ(choice, TargetChoice::PlayerBody);
        EXPECT_DOUBLE_EQ(senses.timeout(), in.now + 6);  // the alert window
        EXPECT_EQ(sight.looks, 0);                       // hearing ends the test
    }
}

// The recent-shot window is 2 s (strictly inside), the drop quiet time 2.5 s, listenRange 30.
INSTANTIATE_TEST_SUITE_P(Edges, HeardShot,
                         ::testing::Values(HearingCase{"ShotJustNow", 0, 100, 10, false, true},
                                           HearingCase{"ShotOnePointNineAgo", 1.9, 100, 10, false, true},
                                           HearingCase{"ShotExactlyTwoAgo", 2.0, 100, 10, false, false},
                                           HearingCase{"ShotTwoPointOneAgo", 2.1, 100, 10, false, false},
                                           HearingCase{"Silenced", 0.5, 100, 10, true, false},
                                           HearingCase{"DroppedTwoPointFourAgo", 0.5, 2.4, 10, false, false},
                                           HearingCase{"DroppedTwoPointSixAgo", 0.5, 2.6, 10, false, true},
                                           HearingCase{"JustInsideListenRange", 0.5, 100, 29.9f, false, true},
                                           HearingCase{"AtListenRange", 0.5, 100, 30, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Senses, NothingIsSensedInTheFirstSecondAfterSpawning) {
    for (const double awake : {0.99, 1.01}) {
        SenseInput in = calmEnemy();
        in.spawnTime = in.now - awake;
        in.fireStartTime = in.now;
        FakeSight sight;
        NpcSenses senses;
        senses.sense(in, sight);
        EXPECT_EQ(senses.heardPlayer(), awake > 1) << awake << " s after spawning";
    }
}

TEST(Senses, AHeardPlayerLeaningStaysTheLeanPointAndIsPursued) {
    SenseInput in = calmEnemy();
    in.target = TargetKind::LeanPoint;
    in.fireStartTime = in.now;
    FakeSight sight;
    NpcSenses senses;
    EXPECT_EQ(senses.sense(in, sight), TargetChoice::LeanPoint);
    EXPECT_TRUE(senses.pursueTarget());
}

struct BehindCase {
    const char* name;
    float dot;        // of the direction to the player with the NPC's facing
    double sinceHit;  // seconds since the NPC was last hit
    bool sprinting, hunting;
    bool visible;
};

class RearBlindSpot : public ::testing::TestWithParam<BehindCase> {};

TEST_P(RearBlindSpot, APlayerBehindIsUnseenUnlessTheNpcWasHitOrHeSprints) {
    const BehindCase& c = GetParam();
    SenseInput in = calmEnemy();
    // The facing turned so that the player lies at the given cosine from it.
    const float side = std::sqrt(1 - c.dot * c.dot);
    in.forward = {side, 0, c.dot};
    in.eye = {0, 0.45f, 0};  // level with the body's aim point, 10 behind the NPC's facing
    in.target = TargetKind::PlayerBody;
    in.attackedTime = in.now - c.sinceHit;
    in.sprinting = c.sprinting;
    in.huntPlayer = c.hunting;
    FakeSight sight;
    NpcSenses senses;
    senses.sense(in, sight);
    EXPECT_EQ(senses.targetVisible(), c.visible);
    EXPECT_EQ(senses.playerIsBehind(), !c.visible);
    EXPECT_EQ(sight.looks, 1);  // the ray is cast either way
}

// Behind means a cosine below -0.45; the hit memory lasts 6 s.
INSTANTIATE_TEST_SUITE_P(
    Edges, RearBlindSpot,
    ::testing::Values(BehindCase{"JustInFront", -0.44f, 100, false, false, true},
                      BehindCase{"JustBehind", -0.46f, 100, false, false, false},
                      BehindCase{"BehindButSprinting", -0.9f, 100, true, false, true},
                      BehindCase{"BehindHitFivePointNineAgo", -0.9f, 5.9, false, false, true},
                      BehindCase{"BehindHitSixPointOneAgo", -0.9f, 6.1, false, false, false},
                      BehindCase{"BehindButHunting", -0.9f, 100, false, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Senses, ABlockedNpcTargetIsHeardOnlyWhileItsShotRingsWithinListenRange) {
    for (const auto& [ringing, distance, heard] :
         {std::tuple{0.5, 20.f, true}, std::tuple{-0.1, 20.f, false}, std::tuple{0.5, 31.f, false}}) {
        SenseInput in = calmEnemy();
        in.playerInReach = false;
        in.target = TargetKind::Npc;
        in.targetAttackTime = in.now + ringing;
        in.targetNpcDistance = distance;
        FakeSight sight;
        sight.blocked = true;
        NpcSenses senses;
        senses.sense(in, sight);
        EXPECT_FALSE(senses.targetVisible());
        EXPECT_EQ(senses.heardTarget(), heard) << "ringing " << ringing << " s more at " << distance;
    }
}

TEST(Senses, AGoneTargetIsDroppedAndATargetBeyondTheWorkingRangeIsNotLookedAt) {
    SenseInput in = calmEnemy();
    in.target = TargetKind::Gone;
    FakeSight sight;
    NpcSenses senses;
    EXPECT_EQ(senses.sense(in, sight), TargetChoice::Drop);

    in.target = TargetKind::PlayerBody;
    in.attackRangeAmt = 9;  // the player stands 10 away
    senses.sense(in, sight);
    EXPECT_FALSE(senses.targetVisible());
    EXPECT_TRUE(senses.sightBlocked());
    EXPECT_EQ(sight.looks, 0);
}

}  // namespace
