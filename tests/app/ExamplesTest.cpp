// The command lines that the README and the scripts' own headers give a newcomer: every one that
// runs a scenario plays on a save of its own (headless without --prefs, in memory; or a file in a
// fresh folder), so it leaves the player's progress alone and works more than once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(ExamplesTest, EveryScenarioCommandLineRunsOnAFreshSaveOfItsOwn) {
    const std::filesystem::path source = DEATHMODE_SOURCE_DIR;
    std::vector<std::filesystem::path> files = {source / "README.md", source / "scripts" / "run"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "scenarios"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    int examples = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.find("deathmode") == std::string::npos || line.find("--script") == std::string::npos)
                continue;
            ++examples;
            const bool inMemory =
                line.find("--headless") != std::string::npos && line.find("--prefs") == std::string::npos;
            const bool ownSave = line.find("--prefs \"$(mktemp -d)/") != std::string::npos ||
                                 line.find("--prefs \"$scratch/") != std::string::npos;
            EXPECT_TRUE(inMemory || ownSave) << file.filename().string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(examples, 0);
}

}  // namespace
