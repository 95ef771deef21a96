// What the bot sees: hostile, living soldiers inside the view with a clear line from the camera;
// and what it reads off the HUD.
#include "app/autoplay/BotSenses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fps/NpcRegistry.h"
#include "support/PlayerFixture.h"

namespace app {
namespace {

using playertest::PlayerTest;

class BotSensesTest : public PlayerTest {
  protected:
    // Fresh senses on each call, but the view is the caller's: a second call must replace the
    // soldiers of the first. Each id is the address of the soldier's scene object, which is how
    // the names are found.
    std::vector<std::string> seenNames(BotView& view) {
        BotSenses senses;
        senses.sense(e, view);
        std::vector<std::string> names;
        for (const SeenSoldier& s : view.soldiers)
            names.push_back(static_cast<const engine::SceneObject*>(s.id)->name());
        return names;
    }
};

TEST_F(BotSensesTest, SeesOnlyLivingEnemiesInTheViewWithAClearLine) {
    load([](engine::Scene& s) {
        auto& registry = s.createRoot("NPC Manager").addComponent<fps::NpcRegistry>();
        // Each soldier is added to the registry by hand. Faction 2 is the hostile default here,
        // and 1 marks the squad mate.
        auto add = [&](const char* name, engine::Vec3 feet, int faction = 2) -> engine::SceneObject& {
            engine::SceneObject& o = playertest::soldier(s, name, feet, faction);
            registry.add(*o.getComponent<fps::NpcAgent>());
            return o;
        };
        add("Near", {1, 0, 8});
        add("Far Off To The Side", {-12, 0, 20});
        add("Behind A Wall", {4, 0, 15});
        // The wall covers x from 2.5 to 5.5. A line from the origin to the soldier at {4, 0, 15}
        // crosses z 12 at x 3.2, so it is blocked.
        playertest::box(s, "Wall", {4, 1.5f, 12}, {3, 3, 0.5f});
        add("Behind The Player", {0, 0, -6});
        add("Squad Mate", {-2, 0, 10}, 1);
        // He stands ahead at close range, so only his zero hit points keep him out of the list.
        add("Fallen", {2, 0, 5}).getComponent<fps::NpcDamage>()->hitPoints = 0;
    });
    BotView view;
    // Comparing whole lists also checks the order; here the nearer soldier is also the one added
    // first.
    EXPECT_EQ(seenNames(view), (std::vector<std::string>{"Near", "Far Off To The Side"}));
    EXPECT_TRUE(view.playing);

    // Turned round, the one behind is the only one in view.
    look().setAngles(180, 0);
    // The step lets the camera take up the new angles before the next look.
    e.step();
    EXPECT_EQ(seenNames(view), (std::vector<std::string>{"Behind The Player"}));
}

TEST_F(BotSensesTest, ReadsHealthAmmoAndWhereTheLastHitCameFrom) {
    load();
    character().applyDamage(30, {5, 1, 5});
    e.step();
    BotView view;
    BotSenses senses;
    senses.sense(e, view);
    EXPECT_FLOAT_EQ(view.health, 70);
    EXPECT_FLOAT_EQ(view.hurtFrom.x, 5);
    // The hit landed about one step ago, hence the tolerance.
    EXPECT_NEAR(view.hurtTime, e.clock().now(), 0.1);
    EXPECT_EQ(view.ammo, gun().ammo);
    EXPECT_EQ(view.clipSize, gun().stats.clipSize);

    // More than the 70 health left, so this hit kills. The same senses and view are used again and
    // must show the change.
    character().applyDamage(1000);
    e.step();
    senses.sense(e, view);
    EXPECT_FALSE(view.playing) << "a dead player plays no more";
}

}  // namespace
}  // namespace app
