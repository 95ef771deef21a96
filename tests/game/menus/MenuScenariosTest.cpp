// The repository's scenario scripts that walk the menus, played whole by the program on a fresh
// saved progress: the full loop, the demo that `scripts/run` plays, and the rewarded ads.
#include <gtest/gtest.h>

#include <string>

#include "support/ScenarioRun.h"

namespace {

class MenuScenariosTest : public testing::TestWithParam<const char*> {};

TEST_P(MenuScenariosTest, PassesHeadlessOnAFreshSave) {
    const test::ScenarioResult run = test::runRepositoryScenario(GetParam());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("checks passed"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, MenuScenariosTest, testing::Values("full_loop", "demo", "rewarded_ads"));

}  // namespace
