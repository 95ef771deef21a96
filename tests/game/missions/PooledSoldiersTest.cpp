// Soldiers taken back from the fallen play exactly as soldiers made anew: a team deathmatch and a
// survival run with the bot go the same way, frame for frame, whichever way the spawners bring
// their replacements.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/PlayerCharacter.h"
#include "support/BotGame.h"

namespace {

// Every soldier in play (where, how hurt), the player, the draws taken and the kills: what a
// replay's digest holds, without the fallen (fresh replacements leave their bodies behind).
std::string playState(engine::Engine& e) {
    std::string state;
    char line[160];
    std::vector<fps::NpcAgent*> soldiers;
    e.findComponents(soldiers);
    for (const fps::NpcAgent* s : soldiers) {
        if (!s->isInPlay()) continue;
        const engine::Vec3 p = s->transform().position();
        const auto* damage = s->object().getComponent<fps::NpcDamage>();
        std::snprintf(line, sizeof line, "%s at (%.4f %.4f %.4f) %g hp, target %s\n",
                      s->object().name().c_str(), p.x, p.y, p.z, damage ? damage->hitPoints : 0.f,
                      s->target() ? s->target()->name().c_str() : "none");
        state += line;
    }
    if (const auto* player = e.findComponent<fps::PlayerCharacter>()) {
        const engine::Vec3 p = player->transform().position();
        std::snprintf(line, sizeof line, "player at (%.4f %.4f %.4f) %g hp\n", p.x, p.y, p.z,
                      player->hitPoints);
        state += line;
    }
    std::snprintf(line, sizeof line, "%llu draws\n", static_cast<unsigned long long>(e.random().draws()));
    return state + line;
}

int soldiersMade(engine::Engine& e) {
    std::vector<fps::NpcSpawner*> spawners;
    e.findComponents(spawners);
    int made = 0;
    for (const fps::NpcSpawner* s : spawners) made += s->spawnedCount();
    return made;
}

struct PooledCase {
    const char* name;
    const char* mode;
    double seconds;
};

class PooledSoldiersTest : public ::testing::TestWithParam<PooledCase> {};

TEST_P(PooledSoldiersTest, PlayAsSoldiersMadeAnew) {
    const PooledCase& c = GetParam();
    test::BotGame pooled(c.mode, 7), fresh(c.mode, 7);
    ASSERT_TRUE(pooled.frame() && fresh.frame());
    std::vector<fps::NpcSpawner*> spawners;
    fresh.e.findComponents(spawners);
    ASSERT_FALSE(spawners.empty());
    for (fps::NpcSpawner* s : spawners) s->reuseFallen = false;

    int frame = 1;
    for (; frame < static_cast<int>(c.seconds * 60); ++frame) {
        const bool goesOn = pooled.frame();
        ASSERT_EQ(fresh.frame(), goesOn) << "frame " << frame;
        if (!goesOn) break;
        if (frame % 30 == 0) {
            ASSERT_EQ(playState(pooled.e), playState(fresh.e)) << "frame " << frame;
        }
    }
    EXPECT_EQ(playState(pooled.e), playState(fresh.e));
    EXPECT_GT(soldiersMade(pooled.e), static_cast<int>(spawners.size()) * 2) << "soldiers fell and came back";
}

INSTANTIATE_TEST_SUITE_P(Modes, PooledSoldiersTest,
                         ::testing::Values(PooledCase{"TeamDeathmatch", "tdm", 120},
                                           PooledCase{"Survival", "survival", 120}),
                         [](const ::testing::TestParamInfo<PooledCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
