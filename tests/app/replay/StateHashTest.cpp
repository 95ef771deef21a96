// Recordings carry state digests that a later build compares with its own: how a state is
// hashed stays as it is, or every replay made before would say the game went another way.
#include <gtest/gtest.h>

#include "app/replay/StateHash.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"

namespace app {
namespace {

TEST(StateHashTest, DigestsStayWhatRecordingsCarry) {
    engine::Engine e({.seed = 5, .quietLog = true});
    e.prefs().setInt("Coins", 1500);
    e.prefs().setFloat("Senstivity", 0.25f);
    for (int i = 0; i < 3; ++i) e.random().next();
    const StateDigest state = StateHash::of(e);
    ASSERT_EQ(state.objects.size(), 2u) << "no player and no NPC in an empty engine";
    EXPECT_EQ(state.objects[0].name, StateHash::kSavedKeys);
    EXPECT_EQ(state.objects[0].digest, 0xec0464f6u);
    EXPECT_EQ(state.objects[1].name, StateHash::kRandomStream);
    EXPECT_EQ(state.objects[1].digest, 0xf4cb3cddu);
    EXPECT_EQ(state.combined(), 0x7816258d0830af60u);
}

}  // namespace
}  // namespace app
