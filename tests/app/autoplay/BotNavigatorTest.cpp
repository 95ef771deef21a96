// The bot's way about a small level with a navigation mesh: round a wall to a place, and into
// the shelter of a crate from a shooter.
#include "app/autoplay/BotNavigator.h"

#include <gtest/gtest.h>

#include "app/autoplay/AutoplayBot.h"
#include "platform/nav/NavSystem.h"
#include "support/PlayerFixture.h"

namespace app {
namespace {

using playertest::PlayerTest;

class BotNavigatorTest : public PlayerTest {
  protected:
    BotNavigatorTest() { e.addSystem(std::make_unique<nav::NavSystem>()); }

    // Walks the player by the navigator's steering for up to `seconds`, the view along the way.
    void walk(BotNavigator& navigator, BotIntent intent, float seconds) {
        BotSenses senses;
        BotView view;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            senses.sense(e, view);
            const Steering steering = navigator.steer(e, view, intent);
            const engine::Vec2 stick = stickFor(steering.direction, view.viewYaw);
            this->stick(stick.x, stick.y);
            if (steering.jump) tap(touch::Action::Jump);
            e.step();
        }
    }
};

TEST_F(BotNavigatorTest, WalksRoundAWallToThePlaceBehindIt) {
    load([](engine::Scene& s) { playertest::box(s, "Wall", {0, 1.5f, 6}, {12, 3, 1}); });
    BotNavigator navigator;
    BotIntent intent;
    intent.move = BotMove::Approach;
    intent.place = {0, 0, 12};
    walk(navigator, intent, 12);
    EXPECT_LT(glm::distance(position() * engine::Vec3{1, 0, 1}, intent.place), 1.6f)
        << "at " << position().x << " " << position().z;
    EXPECT_EQ(navigator.stuckEpisodes(), 0) << "a path round the wall, not a push into it";
}

TEST_F(BotNavigatorTest, TakesCoverBehindACrateFromTheShooter) {
    load([](engine::Scene& s) { playertest::box(s, "Crate", {0, 1.25f, 5}, {2.5f, 2.5f, 2.5f}); },
         engine::Vec3{4, 0, 0});
    const engine::Vec3 shooter{0, 0, 16};
    const auto exposed = [&] {
        const engine::Vec3 eye = e.findWithTag("MainCamera")->transform().position();
        return !physics.world().linecast(eye, shooter + engine::Vec3{0, 1.4f, 0}, {});
    };
    ASSERT_TRUE(exposed());
    BotNavigator navigator;
    BotIntent intent;
    intent.move = BotMove::TakeCover;
    intent.place = shooter;
    walk(navigator, intent, 5);
    EXPECT_FALSE(exposed()) << "at " << position().x << " " << position().z;
}

}  // namespace
}  // namespace app
