// The repository's scenario scripts that play the player's controls: Sand City level 0 won by
// aiming and firing, a bought gun in hand, auto-fire switching itself off and on. Played whole
// by the program on a fresh saved progress.
#include <gtest/gtest.h>

#include <string>

#include "support/ScenarioRun.h"

namespace {

class PlayerScenariosTest : public testing::TestWithParam<const char*> {};

TEST_P(PlayerScenariosTest, PassesHeadlessOnAFreshSave) {
    const test::ScenarioResult run = test::runRepositoryScenario(GetParam());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("checks passed"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayerScenariosTest, testing::Values("sandcity_by_input", "bought_gun", "auto_fire"));

}  // namespace
