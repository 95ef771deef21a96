// The repository's scenario scripts that walk the menus, played whole by the program on a fresh
// saved progress: the full loop, the demo that `scripts/run` plays, and the rewarded ads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/Game.h"

namespace {

class MenuScenariosTest : public testing::TestWithParam<const char*> {};

TEST_P(MenuScenariosTest, PassesHeadlessOnAFreshSave) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("deathmode-" + std::string(GetParam()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string prefs = (folder / "prefs.sqlite").string();
    const std::string source = DEATHMODE_SOURCE_DIR;
    const std::string assets = source + "/assets";
    const std::string script = source + "/scenarios/" + GetParam() + ".txt";
    const char* args[] = {"--headless",  "--assets", assets.c_str(), "--prefs",
                          prefs.c_str(), "--script", script.c_str()};
    std::ostringstream out, err;
    const int status = app::runMain(args, out, err);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("checks passed"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Scripts, MenuScenariosTest, testing::Values("full_loop", "demo", "rewarded_ads"));

}  // namespace
