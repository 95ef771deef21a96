// What the run harness measures: who hurt the player, and NPCs stuck on their way.
#include "app/autoplay/RunObserver.h"

#include <gtest/gtest.h>

#include "app/autoplay/RunReport.h"
#include "game/npc/NpcWorld.h"

namespace {
using namespace npctest;

class RunObserverTest : public NpcWorld {
  protected:
    app::RunObserver observer{e};

    // A still soldier whose own behaviour is off, so that only what the test does moves it.
    game::AI& soldier(const std::string& name, Vec3 at) {
        game::AI& npc = addSoldier(name, at);
        npc.stopAllSequences();
        return npc;
    }
    nav::NavMeshAgent& legs(game::AI& npc) { return *npc.agent().get(); }
    void play(float s) {
        for (int frames = static_cast<int>(s * 60 + 0.5f); frames > 0; --frames) {
            e.step();
            observer.frame(e);
        }
    }
};

TEST_F(RunObserverTest, TheNpcThatHurtThePlayerMostIsNamedAndFallsCountForNobody) {
    placePlayer({0, 0, 10});
    game::AI& near = soldier("Soldier 1", {-2, 0, 0});
    game::AI& far = soldier("Soldier 2", {2, 0, 0});
    for (game::AI* npc : {&near, &far}) {
        Arrange::aimAt(*npc, *player, Vec3{0, 1, 10});
        auto& weapon = *npc->object().getComponent<fps::NpcWeapon>();
        weapon.baseSpread = weapon.rangeSpread = 0;
    }
    near.object().getComponent<fps::NpcWeapon>()->fire();
    play(1);
    auto& gun2 = *far.object().getComponent<fps::NpcWeapon>();
    gun2.fire();
    play(1);
    gun2.fire();
    play(1);
    character->applyDamage(50);  // a fall: nobody's

    ASSERT_EQ(observer.damageByNpc().size(), 2u);
    EXPECT_EQ(observer.damageByNpc()[0].name, "Soldier 1");
    EXPECT_FLOAT_EQ(observer.damageByNpc()[0].damage, gun2.damage * gun2.burstCount);
    EXPECT_FLOAT_EQ(observer.damageByNpc()[1].damage, 2 * gun2.damage * gun2.burstCount);
    app::RunReport report;
    observer.fill(report);
    EXPECT_EQ(report.topDamage, "Soldier 2");
    EXPECT_EQ(app::RunReport::parse(report.line())->topDamage, "Soldier_2");
}

TEST_F(RunObserverTest, HitsOnADeadPlayerAreNotCounted) {
    placePlayer({0, 0, 10});
    game::AI& npc = soldier("Soldier 1", {0, 0, 0});
    character->applyDamage(1000);
    ASSERT_TRUE(character->isDead());
    character->applyDamage(10, Vec3{0}, &npc.object());
    EXPECT_TRUE(observer.damageByNpc().empty());
    EXPECT_EQ(observer.topDamage(), "");
}

// A soldier that wants to walk and cannot (its legs have no speed) is stuck once per episode;
// one that stands on purpose, has arrived, or walks on slowly is not.
TEST_F(RunObserverTest, AnNpcWithAPathAndNoProgressIsStuckOncePerEpisode) {
    placePlayer({0, 0, -39});
    game::AI& blocked = soldier("Blocked", {-10, 0, 0});
    game::AI& waiting = soldier("Waiting", {10, 0, 0});
    game::AI& arrived = soldier("Arrived", {20, 0, 0});
    game::AI& walker = soldier("Walker", {0, 0, 20});
    for (game::AI* npc : {&blocked, &waiting}) ASSERT_TRUE(legs(*npc).setDestination(position(*npc) + Vec3{0, 0, 30}));
    ASSERT_TRUE(legs(arrived).setDestination(position(arrived) + Vec3{0, 0, 2}));
    ASSERT_TRUE(legs(walker).setDestination({0, 0, -30}));
    play(0.5f);  // the paths are solved
    ASSERT_TRUE(legs(waiting).hasPath());
    legs(walker).speed = 1;  // slow, but on its way: 50 m take longer than the watch
    legs(blocked).speed = 0;
    legs(waiting).setStopped(true);

    play(app::RunObserver::kStuckSeconds - 1);
    EXPECT_EQ(observer.stuckCount(), 0);
    play(2);
    EXPECT_EQ(observer.stuckCount(), 1);
    EXPECT_TRUE(e.log().contains("NPC \"Blocked\" stuck for 10 s"));
    play(20);
    EXPECT_EQ(observer.stuckCount(), 1);  // the same episode

    legs(blocked).speed = 3.5f;  // it walks on...
    play(2);
    legs(blocked).speed = 0;  // ...and is held again: a new episode
    play(app::RunObserver::kStuckSeconds + 1);
    EXPECT_EQ(observer.stuckCount(), 2);
    app::RunReport report;
    observer.fill(report);
    EXPECT_EQ(report.stuck, 2);
}

}  // namespace
