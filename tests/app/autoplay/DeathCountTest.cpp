// The player's deaths as the autoplay outcome counts them, from what each frame shows.
#include "app/autoplay/DeathCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

struct Frame {
    bool dead;
    float hitPoints;
};

struct DeathCase {
    const char* name;
    std::vector<Frame> frames;
    int deaths;
};

class DeathCountTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(DeathCountTest, EachDeathCountsOnce) {
    DeathCount count;
    for (const Frame& f : GetParam().frames) count.observe(f.dead, f.hitPoints);
    EXPECT_EQ(count.deaths(), GetParam().deaths);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeathCountTest,
    ::testing::Values(
        DeathCase{"Hurt", {{false, 100}, {false, 60}, {false, 20}}, 0},
        DeathCase{"AMissionFall", {{false, 100}, {false, 40}, {true, -10}, {true, -10}}, 1},
        // A team deathmatch's take-down and respawn in one frame: only the hit points tell.
        DeathCase{"ATakeDownRespawnedInItsFrame", {{false, 100}, {false, 30}, {false, 200}, {false, 150}}, 1},
        // A fall the respawn follows frames later is still one death.
        DeathCase{"AFallThenItsRespawn", {{false, 200}, {true, -5}, {true, -5}, {false, 200}}, 1},
        DeathCase{"TwoTakeDowns", {{false, 200}, {true, 0}, {false, 200}, {false, 50}, {false, 200}}, 2},
        // The first frame only takes his hit points: a start at full health is no respawn.
        DeathCase{"TheFirstFrame", {{false, 200}}, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace app
