// The bot's decisions on a hand-made view: a soldier who shows, a shot heard, a hit taken, an
// empty clip; the view turned by the bot's own hand.
#include "app/autoplay/BotBrain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/autoplay/BotHand.h"
#include "platform/engine/Random.h"

namespace app {
namespace {

constexpr float kFrame = 1.f / 60.f;
// Only the address matters: it is the id of each soldier made by soldierAt, so one rebuilt on
// every frame still carries the same identity. Two soldiers made this way in one view could not be
// told apart by id.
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

// Bearings run from +z towards +x, the same sense as the view's yaw, so a positive bearing is to
// the right and a negative one to the left.
SeenSoldier soldierAt(float bearingDegrees, float distance) {
    const float b = glm::radians(bearingDegrees);
    // For bearing 30 and distance 12 the feet are at x = 6, z = 10.4.
    const engine::Vec3 feet{std::sin(b) * distance, 0, std::cos(b) * distance};
    SeenSoldier s;
    s.id = &gSoldierId;
    s.aimPoint = feet + engine::Vec3{0, 1.3f, 0};
    s.head = feet + engine::Vec3{0, 1.95f, 0};
    s.headShows = true;
    s.feet = feet;
    s.distance = distance;
    // The angle, in degrees, that a body 0.6 wide fills at this distance: 2 * atan(0.3 / 12) is
    // about 2.9 at 12 away. The Fitts bound on the first shot below is worked out from it.
    s.width = 2 * glm::degrees(std::atan2(0.3f, distance));
    return s;
}

// A brain and its hand on a view the hand turns, frame by frame.
struct Player {
    // Brain and hand draw from the one random source, so a seed fixes the whole run. An extra draw
    // in either of them shifts all the later draws of both.
    BotBrain brain;
    BotHand hand;
    engine::Random random;
    BotView view = openGround();

    Player(const BotSkill& skill, std::uint64_t seed, BotPlan plan = BotPlan::Hunt)
        : brain(skill, plan), hand(skill.hand), random(seed) {}

    // Closes the loop between brain and hand: the brain decides on the view as it stands, then the
    // hand's turn is added to that view for the next frame. The returned intent therefore belongs
    // to the view before the turn. Times passed in must move on by kFrame, the step the hand is
    // given.
    BotIntent frame(double now) {
        view.now = now;
        const BotIntent intent = brain.decide(view, random);
        if (intent.turn) {
            const engine::Vec2 turn = hand.turn({intent.lookYaw, intent.lookPitch}, intent.aimWidth,
                                                {view.viewYaw, view.viewPitch}, now, kFrame, random);
            view.viewYaw += turn.x;
            view.viewPitch += turn.y;
        } else {
            // With no turn wanted the hand is told so, rather than being left in the middle of a
            // movement towards an old goal.
            hand.letGo();
        }
        return intent;
    }
};

enum class Event { Sight, Sound, Hit };

// The longest reaction drawReaction gives: its draws are log-normal, as far above the median
// as the fastest is below it.
float slowestReaction(const Reaction& r) {
    // Mirrors the fastest reaction about the median on a log scale, where equal ratios are equal
    // distances: a median of 0.5 with a fastest of 0.25 gives 0.5 * 0.5 / 0.25 = 1.
    return r.median * r.median / fastestReaction(r);
}

// Measures the delay from an event at one second to the first intent that answers it, and holds it
// between the fastest and the slowest reaction for that sense. Eight seeds for each case sample
// different draws.
TEST(BotBrainTest, EachEventIsActedOnAReactionAfterItNeitherSoonerNorMuchLater) {
    struct Case {
        Event event;
        const char* person;
    };
    for (const Case c : {Case{Event::Sight, "novice"}, Case{Event::Sight, "expert"}, Case{Event::Sound, "casual"},
                         Case{Event::Sound, "expert"}, Case{Event::Hit, "novice"}, Case{Event::Hit, "skilled"}}) {
        SCOPED_TRACE(testing::Message() << c.person << ", event " << static_cast<int>(c.event));
        const BotSkill skill = *BotSkill::named(c.person, BotHands::Touch);
        const Reaction& reaction = c.event == Event::Sight ? skill.sight : c.event == Event::Sound ? skill.sound : skill.hit;
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            Player p(skill, seed);
            const double t0 = 1;
            double acted = -1;
            for (int frame = 0; frame < 60 * 4 && acted < 0; ++frame) {
                const double now = frame * kFrame;
                // The view is rebuilt on each frame, so nothing is seen or heard before t0, while
                // from t0 on the soldier stays in sight or the shot is heard again each frame.
                p.view.soldiers.clear();
                p.view.gunfire.reset();
                if (now >= t0) {
                    if (c.event == Event::Sight) p.view.soldiers.push_back(soldierAt(30, 12));
                    if (c.event == Event::Sound) p.view.gunfire = HeardShot{100, 20};
                    // The hit is stamped once: after it hurtTime is no longer negative, so later
                    // frames keep the first time instead of reporting a new hit.
                    if (c.event == Event::Hit && p.view.hurtTime < 0) {
                        p.view.hurtTime = now;
                        p.view.health = 80;
                        p.view.hitSide = HitSide::Left;
                    }
                }
                const BotIntent intent = p.frame(now);
                // The yaw an answer should face: the soldier's bearing, the shot's bearing, or the
                // left for a hit from the left.
                const float toward = c.event == Event::Sight ? 30 : c.event == Event::Sound ? 100 : -90;
                // Direction alone would not show a sighting, because the starting yaw of 0 is
                // already within 45 degrees of the soldier at 30. A positive aimWidth marks a turn
                // that aims at a target.
                const bool aimsOrTurns = c.event == Event::Sight ? intent.aimWidth > 0 : intent.turn;
                if (aimsOrTurns && std::abs(engine::deltaAngle(intent.lookYaw, toward)) < 45) acted = now;
            }
            ASSERT_GE(acted, 0) << "seed " << seed << ": never acted";
            // The small addition absorbs rounding, since the frame times are products of a float.
            EXPECT_GE(acted - t0 + 1e-6, fastestReaction(reaction)) << "seed " << seed;
            // Two frames of slack, because a reaction that runs out between frames can be acted on
            // no earlier than the next one.
            EXPECT_LE(acted - t0, slowestReaction(reaction) + 2 * kFrame) << "seed " << seed;
        }
    }
}

// Finds the first frame with the trigger pulled and checks it twice: the view must point near the
// soldier's head, and the time must leave room for a reaction and a swing of the hand.
TEST(BotBrainTest, TheTriggerIsPulledOnlyWithTheCrosshairOnHimAndNoSoonerThanReactionAndMovement) {
    struct Case {
        const char* person;
        BotHands hands;
        float bearing, distance;
    };
    for (const Case c : {Case{"novice", BotHands::Touch, 40, 12}, Case{"casual", BotHands::Mouse, -70, 15},
                         Case{"expert", BotHands::Mouse, 120, 20}, Case{"expert", BotHands::Touch, 5, 8}}) {
        SCOPED_TRACE(testing::Message() << c.person << ", soldier at " << c.bearing << " degrees");
        const BotSkill skill = *BotSkill::named(c.person, c.hands);
        const SeenSoldier soldier = soldierAt(c.bearing, c.distance);
        Player p(skill, 7);
        // He is in view from frame 0 and does not move, so firstShot is also the time since he was
        // first seen.
        p.view.soldiers.push_back(soldier);
        double firstShot = -1;
        for (int frame = 0; frame < 60 * 5 && firstShot < 0; ++frame) {
            const double now = frame * kFrame;
            // Saved before the call, because frame() turns the view after the brain has decided.
            // The shot has to be judged by the yaw the decision was made on.
            const float viewYaw = p.view.viewYaw;
            const BotIntent intent = p.frame(now);
            if (!intent.fire) continue;
            firstShot = now;
            // Undoes soldierAt: atan2(x, z) gives back the bearing from the player at the origin.
            const float bearingNow = glm::degrees(std::atan2(soldier.head.x, soldier.head.z));
            EXPECT_LT(std::abs(engine::deltaAngle(viewYaw, bearingNow)), BotBrain::fireTolerance(c.distance));
        }
        ASSERT_GE(firstShot, 0) << "never fired";
        const float amplitude = std::abs(c.bearing);
        // A lower bound, so it takes the fastest reaction and Fitts' time for half the distance.
        // For the soldier at 40 degrees and 12 away, about 2.9 degrees wide, log2(20 / 2.9 + 1) is
        // about 3, which gives fittsA + 3 * fittsB on top of the reaction.
        EXPECT_GE(firstShot, fastestReaction(skill.sight) + skill.hand.fittsA +
                                 skill.hand.fittsB * std::log2(0.5f * amplitude / soldier.width + 1));
    }
}

// A squad mate on the line holds the trigger for a soldier beyond him, not for one before him.
TEST(BotBrainTest, NoShotGoesThroughASquadMateInTheLineOfFire) {
    // One mate stands before the soldier at 12 and one beyond him, so the expected result flips
    // between the two runs.
    for (const float mate : {6.f, 20.f}) {
        SCOPED_TRACE(testing::Message() << "mate " << mate << " away, soldier 12");
        Player p(*BotSkill::named("expert", BotHands::Mouse), 5);
        p.view.soldiers.push_back(soldierAt(0, 12));
        p.view.friendInLineOfFire = mate;
        bool fired = false;
        // The call comes before the || so that it runs on each frame; the other way round the
        // first shot would stop the simulation.
        for (int frame = 0; frame < 60 * 3; ++frame) fired = p.frame(frame * kFrame).fire || fired;
        EXPECT_EQ(fired, mate > 12);
    }
}

// The same health gives different answers by skill: at 50 the skilled player takes cover and the
// novice fights on until he is nearer death, as at 25. The skilled player at 90 shows that being
// hit is not enough by itself.
TEST(BotBrainTest, HurtUnderFireItTakesCoverAsItsSkillKnowsHow) {
    struct Case {
        const char* person;
        float health;
        bool takesCover;
    };
    for (const Case c : {Case{"skilled", 50, true}, Case{"skilled", 90, false}, Case{"novice", 50, false},
                         Case{"novice", 25, true}}) {
        SCOPED_TRACE(testing::Message() << c.person << ", health " << c.health);
        Player p(*BotSkill::named(c.person, BotHands::Touch), 3);
        bool tookCover = false;
        for (int frame = 0; frame < 90; ++frame) {
            const double now = 10 + frame * kFrame;
            // Frames 0, 30 and 60 renew the hit, at 10, 10.5 and 11 seconds, so the danger stays
            // recent through the whole second and a half.
            if (frame % 30 == 0) {  // hit again and again from the left
                p.view.hurtTime = now;
                p.view.health = c.health;
                p.view.hitSide = HitSide::Left;
            }
            // Once cover has been taken the || skips the call, so the remaining frames no longer
            // run the brain; the answer is already known.
            tookCover = tookCover || p.frame(now).move == BotMove::TakeCover;
        }
        EXPECT_EQ(tookCover, c.takesCover);
    }
}

// Hurt, it holds its corner a while; a soldier it keeps hearing fire, who never hits it again,
// does not hold it there for good: it goes after him.
TEST(BotBrainTest, ShotsHeardWithoutHitsDoNotHoldItInCoverForGood) {
    Player p(*BotSkill::named("casual", BotHands::Touch), 6);
    // A shooter at x = -20, z = 5 is at about -76 degrees, in the left quarter like the hit below.
    const float shooterBearing = glm::degrees(std::atan2(-20.f, 5.f));
    p.view.health = 30;
    // Hurt once, at the time of the first frame, and not again. The gunfire set below stays in the
    // view, so the shot is heard on each frame of the run.
    p.view.hurtTime = 10;
    p.view.hitSide = HitSide::Left;
    p.view.gunfire = HeardShot{shooterBearing, 20};
    BotIntent intent;
    int frame = 0;
    for (; frame < 120; ++frame) intent = p.frame(10 + frame * kFrame);
    // After two seconds it may still be on its way to cover or already standing in it; both count
    // as holding back.
    EXPECT_TRUE(intent.move == BotMove::TakeCover || intent.move == BotMove::Stay) << botMoveName(intent.move);
    // The counter runs on from 120, so the clock does not jump, and the brain lives through to 40
    // seconds on the same stale hit and the same steady gunfire.
    for (; frame < 60 * 30; ++frame) intent = p.frame(10 + frame * kFrame);
    EXPECT_EQ(intent.move, BotMove::Approach) << botMoveName(intent.move);
    // The view's eye stays at the origin here whatever move is asked for, so the bearing of the
    // place from the origin is its direction from the player.
    EXPECT_LT(std::abs(engine::deltaAngle(glm::degrees(std::atan2(intent.place.x, intent.place.z)), shooterBearing)), 45);
}

// A hit from the left or from behind should draw the view away from the soldier being fought,
// while one from the front, where he already stands, should change nothing.
TEST(BotBrainTest, AHitFromAnotherQuarterTurnsItFromTheSoldierItFights) {
    struct Case {
        HitSide side;
        bool turns;
        float toward;
    };
    for (const Case c : {Case{HitSide::Left, true, -90}, Case{HitSide::Back, true, 180}, Case{HitSide::Front, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "hit from quarter " << static_cast<int>(c.side));
        Player p(*BotSkill::named("skilled", BotHands::Mouse), 4);
        p.view.soldiers.push_back(soldierAt(0, 30));  // the one it fights, straight ahead
        // One second to notice the soldier and begin the fight; the hit at time 1 then falls on
        // frame 60, the first of the next loop.
        for (int frame = 0; frame < 60; ++frame) p.frame(frame * kFrame);
        p.view.hurtTime = 1;
        p.view.health = 90;
        p.view.hitSide = c.side;
        bool turned = false;
        for (int frame = 60; frame < 120; ++frame) {
            const BotIntent intent = p.frame(frame * kFrame);
            // A zero aimWidth tells a turn to look round from an aim at a soldier. Without it the
            // front case would count the ordinary aim, since the soldier and the quarter both lie
            // at 0 degrees. Wrapping through deltaAngle makes 180 and -180 the same for the back.
            turned = turned || (intent.turn && intent.aimWidth == 0 &&
                                std::abs(engine::deltaAngle(intent.lookYaw, c.toward)) < 1);
        }
        EXPECT_EQ(turned, c.turns);
    }
}

TEST(BotBrainTest, AnEmptyClipIsReloadedAtOnceByAPlayerAndSometimesLateByANovice) {
    // Gives one delay for each seed that reloads, in seconds after the clip runs dry. A seed with
    // no reload within four seconds adds nothing, so the size of the result tells whether all of
    // them did.
    auto reloadDelays = [](const char* person, bool soldierInSight) {
        std::vector<double> delays;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            Player p(*BotSkill::named(person, BotHands::Touch), seed);
            if (soldierInSight) p.view.soldiers.push_back(soldierAt(0, 15));
            for (int frame = 0; frame < 60; ++frame) p.frame(frame * kFrame);
            // The clip empties at frame 60, one second in, which is why 1 is taken off the time of
            // the reload below. The view is not refilled by the brain's request, so the ammo stays
            // at 0.
            p.view.ammo = 0;
            for (int frame = 60; frame < 60 * 5; ++frame) {
                const BotIntent intent = p.frame(frame * kFrame);
                // The trigger and the reload are not to be asked for in the same frame.
                EXPECT_FALSE(intent.fire && p.view.ammo == 0 && intent.reload);
                if (intent.reload) {
                    delays.push_back(frame * kFrame - 1);
                    break;
                }
            }
        }
        return delays;
    };
    // Under 0.05 seconds means within three frames or so, far quicker than a fresh reaction would
    // be.
    for (const double d : reloadDelays("skilled", true)) EXPECT_LT(d, 0.05);
    const std::vector<double> novice = reloadDelays("novice", false);
    ASSERT_EQ(novice.size(), 20u) << "he does reload in the end";
    // Late means a second or more after the clip ran dry.
    const auto late = std::count_if(novice.begin(), novice.end(), [](double d) { return d >= 1; });
    // Between 3 and 17 of the 20 seeds must be late, so forgetting is a habit that shows but not a
    // rule, and modest changes to the draws do not break the test.
    EXPECT_GT(late, 2);
    EXPECT_LT(late, 18);
}

TEST(BotBrainTest, AHalfClipIsToppedUpInAQuietMomentOnlyByThoseWhoThinkOfIt) {
    for (const char* person : {"novice", "skilled"}) {
        Player p(*BotSkill::named(person, BotHands::Touch), 1);
        // Four rounds of twelve, so there is still something to fire and no need to reload; with
        // nobody seen, heard or hitting, it depends on the player's habits.
        p.view.ammo = 4;
        bool reloaded = false;
        for (int frame = 0; frame < 60 * 3; ++frame) reloaded = reloaded || p.frame(10 + frame * kFrame).reload;
        EXPECT_EQ(reloaded, std::string(person) == "skilled") << person;
    }
}

TEST(BotBrainTest, AGunThatFiresOncePerPressIsLetGoBetweenShots) {
    for (const bool automatic : {false, true}) {
        Player p(*BotSkill::named("expert", BotHands::Mouse), 1);
        p.view.automatic = automatic;
        p.view.soldiers.push_back(soldierAt(0, 10));
        int heldRunning = 0, mostHeldRunning = 0;
        for (int frame = 0; frame < 180; ++frame) {
            // Counts frames in a row with the trigger held and starts again at 0 on a release:
            // held, held, released, held gives a longest run of 2.
            heldRunning = p.frame(frame * kFrame).fire ? heldRunning + 1 : 0;
            mostHeldRunning = std::max(mostHeldRunning, heldRunning);
        }
        // An automatic gun must be held for more than ten frames on end. The other must reach
        // exactly 1, which also fails if it is not fired at all.
        if (automatic) EXPECT_GT(mostHeldRunning, 10);
        else EXPECT_EQ(mostHeldRunning, 1);
    }
}

TEST(BotBrainTest, WithNothingInSightAHunterExploresAndADefenderKeepsToHisPost) {
    for (const BotPlan plan : {BotPlan::Hunt, BotPlan::Defend}) {
        Player p(*BotSkill::named("skilled", BotHands::Touch), 2, plan);
        // The very first decision, with nothing seen yet, already follows the plan.
        EXPECT_EQ(p.frame(30).move, plan == BotPlan::Hunt ? BotMove::Explore : BotMove::Guard);
        // A far soldier: the hunter walks up to him, the defender fights from his post.
        p.view.soldiers.push_back(soldierAt(20, 50));
        BotIntent far;
        // Only the last of these 89 intents is kept, so the reaction to the new soldier has had
        // about a second and a half to pass.
        for (int frame = 1; frame < 90; ++frame) far = p.frame(30 + frame * kFrame);
        EXPECT_EQ(far.move == BotMove::Approach, plan == BotPlan::Hunt);
    }
}

TEST(BotBrainTest, OutOfPlayNothingIsHeld) {
    BotBrain brain(BotSkill::at(0.7f));
    engine::Random random(1);
    BotView v = openGround();
    // The soldier dead ahead and the empty clip set below would otherwise call for aiming and
    // reloading, so the checks show that being out of play overrides both.
    v.playing = false;  // dead, or a frozen result panel
    v.soldiers.push_back(soldierAt(0, 10));
    v.ammo = 0;
    const BotIntent intent = brain.decide(v, random);
    EXPECT_FALSE(intent.fire || intent.aim || intent.reload || intent.sprint);
    EXPECT_EQ(intent.move, BotMove::Stay);
}

}  // namespace
}  // namespace app
