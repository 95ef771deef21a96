// The damage model of NPCs: every death counts once for the mission, whoever dealt it.
#include <gtest/gtest.h>

#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

// Damages NPCs directly, without a hit box, and checks the mission's kill counters and rewards and
// the end of a dead agent's sequences. Both tests start mode 1 first and work on its living NPCs.
class NpcDamageTest : public MissionTest {};

TEST_F(NpcDamageTest, EachDeathCountsOnceWhoeverDealtIt) {
    play(1, 0);
    auto npcs = livingNpcs();
    ASSERT_GE(npcs.size(), 3u);
    EXPECT_EQ(npcs[0]->applyDamage({.damage = 60}), fps::HitResult::Hurt);
    EXPECT_EQ(getInt(keys::kKillCount), 0);
    EXPECT_EQ(npcs[0]->applyDamage({.damage = 40}), fps::HitResult::Killed);  // exactly 0 is death
    EXPECT_EQ(npcs[0]->applyDamage({.damage = 40}), fps::HitResult::Ignored);
    npcs[1]->applyDamage({.damage = 500, .explosion = true});
    npcs[2]->applyDamage({.damage = 500, .fromPlayer = true});
    EXPECT_EQ(getInt(keys::kKillCount), 3);
    // Three deaths at 100 each, whether by plain damage, explosion or player; the ignored hit on
    // the dead NPC adds nothing.
    EXPECT_EQ(getInt(keys::kKillReward), 300);
    EXPECT_EQ(getInt(keys::kHeadshotReward), 0);
}

TEST_F(NpcDamageTest, ADeadNpcsAgentStopsItsSequences) {
    play(1, 0);
    fps::NpcDamage& npc = *livingNpcs()[0];
    auto& agent = *npc.object().getComponent<game::AI>();
    // The loop has no exit, so the sequence can stop only from outside. The agent is a parameter
    // and not a capture, because captures would die with the temporary lambda while the coroutine
    // is still suspended.
    agent.startSequence("StandWatch", [](game::AI&) -> engine::Sequence {
        for (;;) co_await engine::Wait{0.3f};
    }(agent));
    ASSERT_TRUE(agent.isSequenceRunning("StandWatch"));
    npc.applyDamage({.damage = 1000});
    EXPECT_FALSE(agent.isSequenceRunning("StandWatch"));
}

}  // namespace
