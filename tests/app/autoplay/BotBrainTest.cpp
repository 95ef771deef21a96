// The bot's decisions on a hand-made view: a soldier in sight, a hit taken, an empty clip.
#include "app/autoplay/BotBrain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Random.h"

namespace app {
namespace {

constexpr float kFrame = 1.f / 60.f;
int gSoldierId = 0;

// The player at the origin with his eye at 1.6, looking down +z, a full clip of a pistol.
BotView openGround() {
    BotView v;
    v.playing = true;
    v.eye = {0, 1.6f, 0};
    v.frameTime = kFrame;
    v.ammo = 12;
    v.clipSize = 12;
    return v;
}

SeenSoldier soldierAt(float bearingDegrees, float distance) {
    const float b = glm::radians(bearingDegrees);
    const engine::Vec3 feet{std::sin(b) * distance, 0, std::cos(b) * distance};
    return {&gSoldierId, feet + engine::Vec3{0, 1.3f, 0}, feet + engine::Vec3{0, 1.95f, 0}, feet, distance};
}

// The view follows the bot's turn as the look axes would turn it, at its turn speed.
void turnView(BotView& v, const BotIntent& intent, float turnSpeed) {
    if (!intent.turn) return;
    const float most = turnSpeed * kFrame;
    v.viewYaw += std::clamp(engine::deltaAngle(v.viewYaw, intent.lookYaw), -most, most);
    v.viewPitch += std::clamp(intent.lookPitch - v.viewPitch, -most, most);
}

TEST(BotBrainTest, ASoldierInSightIsTurnedToAndShotAfterTheReactionTime) {
    struct Case {
        float skill, bearing, distance;
    };
    for (const Case c : {Case{0.2f, 0, 12}, Case{0.7f, 70, 15}, Case{0.7f, -150, 8}, Case{1.f, 120, 20}}) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << ", soldier at " << c.bearing << " degrees");
        BotBrain brain(BotSkill::at(c.skill));
        const BotSkill& skill = brain.skill();
        engine::Random random(7);
        BotView v = openGround();
        v.soldiers.push_back(soldierAt(c.bearing, c.distance));
        const float turnTime = std::abs(c.bearing) / skill.turnSpeed;
        double firstShot = -1;
        for (int frame = 0; frame < 180 && firstShot < 0; ++frame) {
            v.now = frame * kFrame;
            const BotIntent intent = brain.decide(v, random);
            if (intent.fire) {
                firstShot = v.now;
                // Fired with the view on him, within the drawn error of a hand at this skill.
                const float bearingNow = glm::degrees(std::atan2(v.soldiers[0].chest.x, v.soldiers[0].chest.z));
                EXPECT_LT(std::abs(engine::deltaAngle(v.viewYaw, bearingNow)),
                          skill.aimError + BotBrain::fireTolerance(c.distance));
            }
            turnView(v, intent, skill.turnSpeed);
        }
        ASSERT_GE(firstShot, 0) << "never fired";
        EXPECT_GE(firstShot + 1e-6, skill.reactionTime);
        EXPECT_LE(firstShot, std::max<double>(skill.reactionTime, turnTime) + 0.75);
    }
}

TEST(BotBrainTest, HurtUnderFireItTakesCoverFromTheShooterWhenItKnowsHow) {
    struct Case {
        float skill;
        float health;
        BotMove expected;
    };
    for (const Case c : {Case{0.7f, 30, BotMove::TakeCover}, Case{0.7f, 90, BotMove::Explore},
                         Case{0.1f, 30, BotMove::Approach}}) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << ", health " << c.health);
        BotBrain brain(BotSkill::at(c.skill));
        engine::Random random(3);
        BotView v = openGround();
        v.now = 10;
        v.health = c.health;
        v.hurtTime = 9.8;
        v.hurtFrom = {-20, 0, 5};
        BotIntent intent = brain.decide(v, random);
        // Not hurt badly, it turns to the shot and goes after the shooter; it only "explores"
        // once the memory of the shot has gone.
        if (c.expected == BotMove::Explore) {
            EXPECT_EQ(intent.move, BotMove::Approach);
            v.now = 30;
            intent = brain.decide(v, random);
        }
        EXPECT_EQ(intent.move, c.expected);
        if (c.expected != BotMove::Explore) {
            EXPECT_FLOAT_EQ(intent.place.x, -20);
            EXPECT_TRUE(intent.turn) << "turns toward the shot";
        }
    }
}

// Hurt, it holds its corner a while; a soldier it keeps hearing fire, who never hits it again,
// does not hold it there for good: it goes after him.
TEST(BotBrainTest, ShotsHeardWithoutHitsDoNotHoldItInCoverForGood) {
    BotBrain brain(BotSkill::at(0.3f));
    engine::Random random(6);
    BotView v = openGround();
    v.health = 30;
    v.hurtTime = 10;
    v.hurtFrom = {-20, 0, 5};
    v.gunfire = engine::Vec3{-20, 0, 5};
    BotIntent intent;
    for (v.now = 10; v.now < 12; v.now += 0.1) intent = brain.decide(v, random);
    EXPECT_TRUE(intent.move == BotMove::TakeCover || intent.move == BotMove::Stay) << botMoveName(intent.move);
    for (; v.now < 40; v.now += 0.1) intent = brain.decide(v, random);
    EXPECT_EQ(intent.move, BotMove::Approach) << botMoveName(intent.move);
    EXPECT_FLOAT_EQ(intent.place.x, -20);
}

TEST(BotBrainTest, AHitFromOutOfSightTurnsItFromAFartherSoldier) {
    struct Case {
        float hitBearing, hitDistance;
        bool turnsToTheHit;
    };
    for (const Case c : {Case{-90, 4, true}, Case{160, 10, true}, Case{-90, 40, false}, Case{20, 4, false}}) {
        SCOPED_TRACE(testing::Message() << "hit from " << c.hitBearing << " degrees, " << c.hitDistance << " away");
        BotBrain brain(BotSkill::at(0.7f));
        engine::Random random(4);
        BotView v = openGround();
        v.now = 5;
        v.soldiers.push_back(soldierAt(0, 30));  // the one it fights, straight ahead
        const float b = glm::radians(c.hitBearing);
        v.hurtFrom = {std::sin(b) * c.hitDistance, 1.4f, std::cos(b) * c.hitDistance};
        v.hurtTime = 4.9;
        const BotIntent intent = brain.decide(v, random);
        const bool turned = std::abs(engine::deltaAngle(intent.lookYaw, c.hitBearing)) < 1;
        EXPECT_EQ(turned, c.turnsToTheHit) << "looks to " << intent.lookYaw;
    }
}

TEST(BotBrainTest, AnEmptyClipIsReloadedAndBehindCoverWhenASoldierIsInSight) {
    struct Case {
        int ammo;
        bool soldierInSight;
        bool reloading;
        bool reloadTapped;
        BotMove expected;
    };
    for (const Case c : {Case{0, false, false, true, BotMove::Explore},
                         Case{0, true, false, true, BotMove::TakeCover},
                         Case{0, true, true, false, BotMove::TakeCover},
                         Case{12, true, false, false, BotMove::Stay}}) {  // stands to shoot
        SCOPED_TRACE(testing::Message() << c.ammo << " rounds, soldier " << c.soldierInSight);
        BotBrain brain(BotSkill::at(0.7f));
        engine::Random random(5);
        BotView v = openGround();
        v.now = 20;
        v.ammo = c.ammo;
        v.reloading = c.reloading;
        if (c.soldierInSight) v.soldiers.push_back(soldierAt(0, 15));
        const BotIntent intent = brain.decide(v, random);
        EXPECT_EQ(intent.reload, c.reloadTapped);
        EXPECT_EQ(intent.move, c.expected);
        EXPECT_FALSE(intent.fire && c.ammo == 0) << "no trigger pulled on an empty clip";
    }
}

TEST(BotBrainTest, AGunThatFiresOncePerPressIsLetGoBetweenShots) {
    for (const bool automatic : {false, true}) {
        BotBrain brain(BotSkill::at(1));
        engine::Random random(1);
        BotView v = openGround();
        v.automatic = automatic;
        v.soldiers.push_back(soldierAt(0, 10));
        int heldRunning = 0, mostHeldRunning = 0;
        for (int frame = 0; frame < 120; ++frame) {
            v.now = frame * kFrame;
            const BotIntent intent = brain.decide(v, random);
            heldRunning = intent.fire ? heldRunning + 1 : 0;
            mostHeldRunning = std::max(mostHeldRunning, heldRunning);
            turnView(v, intent, brain.skill().turnSpeed);
        }
        if (automatic) EXPECT_GT(mostHeldRunning, 10);
        else EXPECT_EQ(mostHeldRunning, 1);
    }
}

TEST(BotBrainTest, WithNothingInSightAHunterExploresAndADefenderKeepsToHisPost) {
    for (const BotPlan plan : {BotPlan::Hunt, BotPlan::Defend}) {
        BotBrain brain(BotSkill::at(0.7f), plan);
        engine::Random random(2);
        BotView v = openGround();
        v.now = 30;
        const BotIntent quiet = brain.decide(v, random);
        EXPECT_EQ(quiet.move, plan == BotPlan::Hunt ? BotMove::Explore : BotMove::Guard);
        // A far soldier: the hunter walks up to him, the defender fights from his post.
        v.soldiers.push_back(soldierAt(20, 50));
        const BotIntent far = brain.decide(v, random);
        EXPECT_EQ(far.move == BotMove::Approach, plan == BotPlan::Hunt);
    }
}

TEST(BotBrainTest, OutOfPlayNothingIsHeld) {
    BotBrain brain(BotSkill::at(0.7f));
    engine::Random random(1);
    BotView v = openGround();
    v.playing = false;  // dead, or a frozen result panel
    v.soldiers.push_back(soldierAt(0, 10));
    v.ammo = 0;
    const BotIntent intent = brain.decide(v, random);
    EXPECT_FALSE(intent.fire || intent.aim || intent.reload || intent.sprint);
    EXPECT_EQ(intent.move, BotMove::Stay);
}

}  // namespace
}  // namespace app
