// The bot's way about a small level with a navigation mesh: round a wall to a place, and into
// the shelter of a crate from a shooter.
#include "app/autoplay/BotNavigator.h"

#include <gtest/gtest.h>

#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/BotScene.h"
#include "platform/engine/AllocationCount.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/nav/NavSystem.h"
#include "support/PlayerFixture.h"

namespace app {
namespace {

using playertest::PlayerTest;

class BotNavigatorTest : public PlayerTest {
  protected:
    // The navigation system joins the engine before a test loads its level.
    BotNavigatorTest() { e.addSystem(std::make_unique<nav::NavSystem>()); }

    // Walks the player by the navigator's steering for up to `seconds`, the view along the way.
    void walk(BotNavigator& navigator, BotIntent intent, float seconds) {
        // Senses and view live for the whole walk and are refilled on each frame, so whatever they
        // keep carries over from one frame to the next.
        BotSenses senses;
        BotView view;
        engine::Random random(1);
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            // The order matters: sensing reads the world left by the last step, steering needs
            // that view, and the input has to be set before the step that consumes it.
            senses.sense(e, view);
            const Steering steering = navigator.steer(e, view, intent, random);
            // Steering gives a direction in the world while the stick is relative to where the
            // player looks, so the view's yaw has to be taken out.
            const engine::Vec2 stick = stickFor(steering.direction, view.viewYaw);
            // Needs this-> because the local vector hides the fixture's method of the same name.
            this->stick(stick.x, stick.y);
            if (steering.jump) tap(touch::Action::Jump);
            e.step();
        }
    }
};

TEST_F(BotNavigatorTest, WalksRoundAWallToThePlaceBehindIt) {
    // The wall spans x from -6 to 6 at z = 6, across the straight line to the goal at z = 12.
    load([](engine::Scene& s) { playertest::box(s, "Wall", {0, 1.5f, 6}, {12, 3, 1}); });
    BotNavigator navigator;
    BotIntent intent;
    intent.move = BotMove::Approach;
    intent.place = {0, 0, 12};
    walk(navigator, intent, 12);
    // The height is multiplied away, so only the distance over the ground counts.
    EXPECT_LT(glm::distance(position() * engine::Vec3{1, 0, 1}, intent.place), 1.6f)
        << "at " << position().x << " " << position().z;
    EXPECT_EQ(navigator.stuckEpisodes(), 0) << "a path round the wall, not a push into it";
}

TEST_F(BotNavigatorTest, TakesCoverBehindACrateFromTheShooter) {
    // The crate covers x from -1.25 to 1.25 around z = 5. From the start at x = 4 the line to the
    // shooter passes z = 5 at x = 2.75, clear of it, so the player begins exposed.
    load([](engine::Scene& s) { playertest::box(s, "Crate", {0, 1.25f, 5}, {2.5f, 2.5f, 2.5f}); },
         engine::Vec3{4, 0, 0});
    const engine::Vec3 shooter{0, 0, 16};
    const auto exposed = [&] {
        const engine::Vec3 eye = e.mainCamera()->transform().position();
        // A hit on the line means something solid stands between the camera and a point 1.4 above
        // the shooter's feet.
        return !physics.world().linecast(eye, shooter + engine::Vec3{0, 1.4f, 0}, {});
    };
    // Without this a player who was hidden from the start would pass without moving.
    ASSERT_TRUE(exposed());
    BotNavigator navigator;
    BotIntent intent;
    intent.move = BotMove::TakeCover;
    intent.place = shooter;
    walk(navigator, intent, 5);
    EXPECT_FALSE(exposed()) << "at " << position().x << " " << position().z;
}

TEST_F(BotNavigatorTest, ASteadyBotFrameAllocatesNothing) {
    load([](engine::Scene& s) {
        playertest::box(s, "Wall", {0, 1.5f, 6}, {12, 3, 1});
        playertest::box(s, "Crate", {-8, 1, -6}, {2, 2, 2});
        auto& registry = bottest::npcManager(s);
        for (const engine::Vec3 feet : {engine::Vec3{9, 0, 10}, engine::Vec3{-9, 0, 10}, engine::Vec3{3, 0, 14}})
            bottest::uniformedSoldier(s, registry, "Soldier", feet);
    });
    if (!engine::allocationsOnThisThread()) GTEST_SKIP() << "no allocation counting in this build";
    AutoplayBot bot(BotSkill::at(0.7f), 1);
    // Ten seconds of warm-up at 60 frames a second, so that buffers which grow on first use have
    // grown before the counting starts.
    for (int frame = 0; frame < 600; ++frame) bot.beforeFrame(e), e.step();
    std::uint64_t allocations = 0;
    int framesSeeing = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // Read just before and just after the bot's own work, so allocations made by the engine's
        // step are not counted against it.
        const std::uint64_t before = *engine::allocationsOnThisThread();
        bot.beforeFrame(e);
        allocations += *engine::allocationsOnThisThread() - before;
        // Counts the measured frames with a soldier in view; a bot that saw nobody would skip much
        // of the work and make the zero below mean little.
        framesSeeing += bot.view().soldiers.empty() ? 0 : 1;
        e.step();
    }
    EXPECT_GT(framesSeeing, 0) << "the frames measured include soldiers in sight";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace app
