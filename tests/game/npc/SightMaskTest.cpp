// The layers the game's design fixes by number, and the agent's sight mask built from their names.
#include <gtest/gtest.h>

#include "game/npc/AI.h"
#include "platform/engine/LayerNames.h"

namespace {

TEST(SightMaskTest, TheNamedLayersKeepTheDesignsNumbers) {
    EXPECT_EQ(game::AI::kSearchMask, 1059841u) << "layers 0, 10, 11, 13 and 20";
    EXPECT_EQ(engine::layerIndex("HitBoxes"), 13) << "auto-fire and the sight ray aim at the hit colliders";
    EXPECT_EQ(engine::layerIndex("UI"), 5);
    EXPECT_EQ(engine::layerIndex("World"), 0) << "where every object starts";
}

}  // namespace
