// The damage model of NPCs: every death counts once for the mission, whoever dealt it, and ends
// the agent's behaviour.
#include <gtest/gtest.h>

#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

// Hits three soldiers directly through their damage components, without hit boxes, and reads the
// saved kill totals and the agent's own state afterwards. Nothing here aims or measures distance,
// so only the amount and the flags of a hit matter.
class NpcDamageTest : public PlayerTest {
  protected:
    void play() {
        load([](engine::Scene& s) {
            for (const char* name : {"Soldier 0", "Soldier 1", "Soldier 2"}) soldier(s, name, {0, 0, 10});
        });
    }
    fps::NpcDamage& npc(const char* name) { return *e.findObject(name)->getComponent<fps::NpcDamage>(); }
};

TEST_F(NpcDamageTest, EachDeathCountsOnceWhoeverDealtIt) {
    play();
    EXPECT_EQ(npc("Soldier 0").applyDamage({.damage = 60}), fps::HitResult::Hurt);
    EXPECT_EQ(getInt(fps::keys::kKillCount), 0);
    EXPECT_EQ(npc("Soldier 0").applyDamage({.damage = 40}), fps::HitResult::Killed);  // exactly 0 is death
    EXPECT_EQ(npc("Soldier 0").applyDamage({.damage = 40}), fps::HitResult::Ignored);
    // With the plain hits on the first soldier, this makes three kinds of death: 3 kills and 300
    // in rewards, so 100 each. The hit ignored above adds nothing.
    npc("Soldier 1").applyDamage({.damage = 500, .explosion = true});
    npc("Soldier 2").applyDamage({.damage = 500, .fromPlayer = true});
    EXPECT_EQ(getInt(fps::keys::kKillCount), 3);
    EXPECT_EQ(getInt(fps::keys::kKillReward), 300);
    EXPECT_EQ(getInt(fps::keys::kHeadshotReward), 0);
}

TEST_F(NpcDamageTest, ADeadNpcsAgentStopsItsSequencesAndHearsOfItsDeathOnce) {
    play();
    fps::NpcDamage& damage = npc("Soldier 0");
    auto& agent = *damage.object().getComponent<test::FakeAgent>();
    // The agent is passed as a parameter because a coroutine keeps its parameters in its frame,
    // while captures would die with the temporary lambda. The loop never ends by itself, so the
    // death must be what stops it.
    agent.startSequence("StandWatch", [](test::FakeAgent&) -> engine::Sequence {
        for (;;) co_await engine::Wait{0.3f};
    }(agent));
    ASSERT_TRUE(agent.isSequenceRunning("StandWatch"));
    damage.applyDamage({.damage = 1000});
    damage.applyDamage({.damage = 1000});
    EXPECT_FALSE(agent.isSequenceRunning("StandWatch"));
    EXPECT_EQ(agent.deaths, 1);
}

}  // namespace
