// The repository's scenario scripts in which soldiers meet the player, played whole by the
// program on a fresh saved progress, the player moved by his own controls.
#include <gtest/gtest.h>

#include <string>

#include "support/ScenarioRun.h"

namespace {

class NpcScenariosTest : public testing::TestWithParam<const char*> {};

TEST_P(NpcScenariosTest, PassesHeadlessOnAFreshSave) {
    const test::ScenarioResult run = test::runRepositoryScenario(GetParam());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("checks passed"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, NpcScenariosTest, testing::Values("npc_rear_blind_spot", "npc_break_line_of_sight", "npc_player_dies", "npc_player_kills_a_soldier",
                                                         "soldier_sounds"));

}  // namespace
