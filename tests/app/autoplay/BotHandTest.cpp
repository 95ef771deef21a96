// The hand on the look control: a flick takes Fitts' time and lands past its goal before it
// settles, a moving goal is trailed, recoil is pulled down only once the eye has seen it.
#include "app/autoplay/BotHand.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Random.h"

namespace app {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Fitts' law, with the distance to turn and the width of the target in degrees: 60 degrees to a
// target 2 wide gives log2(31), about 4.95, times fittsB plus fittsA.
float fittsTime(const HandFigures& f, float amplitude, float width) {
    return f.fittsA + f.fittsB * std::log2(amplitude / width + 1);
}

// Feeds each turn back into the view for four seconds and watches three things over 20 seeds: the
// speed of every frame, the time the first swing ends, and when the view comes to rest on the goal
// for good.
TEST(BotHandTest, AFlickTakesFittsTimeNeverTurnsPastThePeakAndOvershootsBeforeItSettles) {
    struct Case {
        const char* person;
        BotHands hands;
        float amplitude, width;
    };
    for (const Case c : {Case{"novice", BotHands::Touch, 60, 2}, Case{"novice", BotHands::Mouse, 60, 2},
                         Case{"expert", BotHands::Touch, 90, 2}, Case{"expert", BotHands::Mouse, 15, 2},
                         Case{"expert", BotHands::Touch, 170, 10}}) {  // a near soldier behind him
        const float width = c.width;
        SCOPED_TRACE(testing::Message() << c.person << " " << handsWord(c.hands) << ", " << c.amplitude << " degrees");
        const HandFigures figures = BotSkill::named(c.person, c.hands)->hand;
        int overshoots = 0;
        constexpr int kSeeds = 20;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            // A new hand and a new random source for each seed, so no movement carries over from
            // the run before.
            BotHand hand(figures);
            engine::Random random(static_cast<std::uint64_t>(seed));
            engine::Vec2 view{0};
            const engine::Vec2 goal{c.amplitude, 0};
            double settled = -1;  // from then on within the goal
            double swung = -1;    // the first movement ended
            bool overshot = false;
            for (int frame = 0; frame < 60 * 4; ++frame) {
                const double now = frame * kFrame;
                const engine::Vec2 turn = hand.turn(goal, width, view, now, kFrame, random);
                // peakTurn is a rate in degrees a second, so one frame may turn at most peakTurn /
                // 60; the small addition is for rounding.
                ASSERT_LE(glm::length(turn), figures.peakTurn * kFrame + 1e-3f) << "frame " << frame;
                view += turn;
                // Asked after turn(), which is what starts and ends a movement, and recorded once,
                // so later corrections do not move it.
                if (swung < 0 && !hand.moving()) swung = now;
                // Past the far edge, not just the middle: a goal at 60 that is 2 wide is overshot
                // beyond 61.
                overshot = overshot || view.x > c.amplitude + width / 2;
                const bool within = glm::length(view - goal) < width + 2 * figures.restJitter;
                // Leaving the goal discards the earlier arrival, so settled ends as the start of
                // the last unbroken stay. It is now + kFrame because the turn is complete at the
                // end of the frame.
                if (!within) settled = -1;
                else if (settled < 0) settled = now + kFrame;
            }
            ASSERT_GE(settled, 0) << "seed " << seed << " never settled on the goal";
            // The swing is never quicker than Fitts' law for the distance it first saw.
            EXPECT_GE(swung, 0.9 * fittsTime(figures, c.amplitude, width)) << "seed " << seed;
            overshoots += overshot ? 1 : 0;
        }
        EXPECT_GE(overshoots, kSeeds / 4) << "a quick swing lands past its goal as often as not";
        // If all 20 seeds overshot it would be a fixed error and not the spread of a human hand.
        EXPECT_LT(overshoots, kSeeds);
    }
}

TEST(BotHandTest, MouseLandsSoonerThanThumbAndAnExpertSoonerThanANovice) {
    // Averages the time of the first arrival within a degree of the goal, which need not be where
    // the view comes to rest. The same 20 seeds serve each player, so the comparison is between
    // like runs.
    auto meanLanding = [](const char* person, BotHands hands) {
        double total = 0;
        for (int seed = 1; seed <= 20; ++seed) {
            BotHand hand(BotSkill::named(person, hands)->hand);
            engine::Random random(static_cast<std::uint64_t>(seed));
            engine::Vec2 view{0};
            for (int frame = 0; frame < 180; ++frame) {
                view += hand.turn({45, 5}, 2, view, frame * kFrame, kFrame, random);
                if (glm::length(view - engine::Vec2{45, 5}) < 1) {
                    total += frame * kFrame;
                    break;
                }
                // A seed that has not arrived by the last frame counts as the full 3 seconds;
                // leaving it out would make a slow hand look quicker.
                if (frame == 179) total += 3;
            }
        }
        return total / 20;
    };
    EXPECT_LT(meanLanding("casual", BotHands::Mouse), meanLanding("casual", BotHands::Touch));
    EXPECT_LT(meanLanding("expert", BotHands::Touch), meanLanding("novice", BotHands::Touch));
}

TEST(BotHandTest, AMovingGoalIsTrailedByAboutTheTrackingLag) {
    for (const char* person : {"novice", "expert"}) {
        SCOPED_TRACE(person);
        const HandFigures figures = BotSkill::named(person, BotHands::Touch)->hand;
        BotHand hand(figures);
        engine::Random random(5);
        const float speed = 15;  // degrees a second: a soldier walking across at 10 units
        engine::Vec2 view{0};
        float trail = 0;
        int samples = 0;
        for (int frame = 0; frame < 60 * 4; ++frame) {
            const double now = frame * kFrame;
            const engine::Vec2 goal{speed * static_cast<float>(now), 0};
            view += hand.turn(goal, 2, view, now, kFrame, random);
            // The first two seconds are left out while the hand catches up. The goal is moved on
            // by one frame because the view already holds this frame's turn, so both are compared
            // at the end of the frame. The comma keeps the count inside the if.
            if (now > 2) trail += goal.x + speed * kFrame - view.x, ++samples;
        }
        trail /= static_cast<float>(samples);
        // Speed times lag is the distance a pure delay would leave: with a lag of 0.2 seconds it
        // is 15 * 0.2 = 3 degrees, and the trail may lie between 0.9 and 7.5.
        EXPECT_GT(trail, 0.3f * speed * figures.trackingLag) << "behind the goal, not on it";
        EXPECT_LT(trail, 2.5f * speed * figures.trackingLag) << "but keeping up";
    }
}

TEST(BotHandTest, RecoilIsPulledDownOnlyOnceTheEyeHasSeenIt) {
    const HandFigures figures = BotSkill::named("casual", BotHands::Mouse)->hand;
    BotHand hand(figures);
    engine::Random random(2);
    engine::Vec2 view{0};
    const engine::Vec2 goal{10, 0};
    int frame = 0;
    // Two seconds to settle on the goal first, so the movement measured afterwards is the answer
    // to the kick.
    for (; frame < 120; ++frame) view += hand.turn(goal, 2, view, frame * kFrame, kFrame, random);
    view.y -= 4;  // the gun kicks the view up
    // Whole frames before the kick can be seen: a lag of 0.11 seconds is 6.6 frames, cut to 6, and
    // the first 5 turns then count as early.
    const int lagFrames = static_cast<int>(figures.trackingLag / kFrame);
    float pulledEarly = 0, pulledLate = 0;
    // The frame counter runs on from the settling loop, so the hand sees no jump in time.
    for (int k = 0; k < 90; ++k, ++frame) {
        const engine::Vec2 turn = hand.turn(goal, 2, view, frame * kFrame, kFrame, random);
        (k < lagFrames - 1 ? pulledEarly : pulledLate) += turn.y;
        view += turn;
    }
    EXPECT_LT(pulledEarly, 1) << "the hand cannot answer before it has seen the kick";
    // Downward turns are positive, so the sum should come to about the 4 degrees the kick took
    // away.
    EXPECT_NEAR(pulledLate, 4, 1.5f) << "then pulls it down";
    EXPECT_LT(std::abs(view.y), 1.5f);
}

TEST(BotHandTest, ReactionsAreDrawnBetweenTheirBoundsAroundTheirMedian) {
    const Reaction reaction{0.5f, 0.12f};
    engine::Random random(9);
    int below = 0;
    for (int i = 0; i < 400; ++i) {
        const float r = drawReaction(reaction, random);
        ASSERT_GE(r, fastestReaction(reaction));
        below += r < reaction.median ? 1 : 0;
    }
    // Half of 400 draws should fall below the median. The spread of such a count is sqrt(400 *
    // 0.25) = 10, so 40 allows four times that.
    EXPECT_NEAR(below, 200, 40);
    EXPECT_GT(fastestReaction(reaction), 0.4f * reaction.median) << "never implausibly quick";
}

}  // namespace
}  // namespace app
