// The real game killed with SIGKILL at seeded random moments while a script keeps writing, as a
// phone reclaiming memory or a player swiping the game away would. After every kill the save
// opens clean, nothing written longer than the commit interval before the kill is lost, and no
// value is garbage. DEATHMODE_CRASH_ROUNDS sets the number of rounds of each kind (scripts/crash-test
// --long runs 500 with scene changes and 500 without).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/RunningGame.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The store's commit interval, and what a commit may take beyond it on a machine loaded with
// other tests, under sanitizers (a scene change's checkpoint also writes the last-good copy).
constexpr auto kCommitInterval = 250ms;
constexpr auto kCommitSlack = 250ms;

// Two tiny scenes to change between: the game's own scenes would only slow the rounds down.
void writeAssets(const test::TempFolder& folder) {
    folder.write("assets/scenes/A.json", R"({"objects": [{"name": "A"}]})");
    folder.write("assets/scenes/B.json", R"({"objects": [{"name": "B"}]})");
    folder.write("assets/scenes/build.json", R"({"scenes": ["A", "B"]})");
}

// The game running a script.
app::test::RunningGame runScript(const test::TempFolder& folder, const fs::path& script, int seed) {
    return app::test::RunningGame({"--headless", "--assets", (folder.path() / "assets").string(), "--prefs",
                                   (folder.path() / "prefs.sqlite").string(), "--script", script.string(),
                                   "--seed", std::to_string(seed)});
}

int roundsWanted(int fallback) {
    const char* text = std::getenv("DEATHMODE_CRASH_ROUNDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Opens the save as the next launch would; fails the test when it is not clean.
std::unique_ptr<engine::Prefs> reopen(const fs::path& folder) {
    std::vector<std::string> log;
    auto opened = engine::Prefs::open(folder / "prefs.sqlite", {[&](std::string_view l) { log.emplace_back(l); }});
    EXPECT_TRUE(opened.prefs) << opened.error;
    EXPECT_TRUE(log.empty()) << log.front();
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
        EXPECT_EQ(name.find("ignored"), std::string::npos) << name;
    }
    return std::move(opened.prefs);
}

// Rounds of the game killed while a script writes a step every 200 frames, with or without a
// scene change every 150 steps. Each scene change commits at once, so only rounds without one
// show whether the writer keeps to its commit interval.
void killWhileWriting(bool sceneChanges, std::uint64_t seed) {
    const test::TempFolder folder("save-crash");
    writeAssets(folder);
    const int rounds = roundsWanted(10);
    constexpr int kSteps = 6000;
    engine::Random random(seed);
    int kills = 0, lost = 0;
    Clock::duration oldestLost{};

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round writes values of its own, so that one round's leftovers never pass for another's.
        const int base = (round + 1) * 100000;
        std::string script;
        for (int i = 1; i <= kSteps; ++i) {
            const int step = base + i;
            script += "set-int step " + std::to_string(step) + "\nset-float half " + std::to_string(step / 2) +
                      (step % 2 ? ".5" : "") + "\nprint-key step\nframes 200\n";
            if (sceneChanges && i % 150 == 0) script += i % 300 ? "load-scene B\n" : "load-scene A\n";
        }
        const fs::path scriptFile = folder.write("crash.txt", script);

        app::test::RunningGame game(runScript(folder, scriptFile, round));
        std::map<int, Clock::time_point> printedAt;
        const int killAfter = random.range(1, kSteps / 3);
        while (static_cast<int>(printedAt.size()) < killAfter) {
            const auto text = game.line();
            ASSERT_TRUE(text) << "the game stopped before it was killed";
            if (text->starts_with("print: ")) printedAt.emplace(std::stoi(text->substr(7)), Clock::now());
        }
        // Reading on while waiting, so that the game never stalls on a full pipe.
        const auto killAt = Clock::now() + std::chrono::microseconds(random.range(0, 300000));
        for (auto now = Clock::now(); now < killAt; now = Clock::now()) {
            const auto text =
                game.line(std::chrono::duration_cast<std::chrono::milliseconds>(killAt - now) + 1ms);
            if (!text) break;
            if (text->starts_with("print: ")) printedAt.emplace(std::stoi(text->substr(7)), Clock::now());
        }
        const auto killedAt = Clock::now();
        ASSERT_TRUE(game.kill()) << "the game had ended by itself";
        ++kills;
        while (const auto text = game.line(1000ms))  // printed before it died: written just now
            if (text->starts_with("print: ")) printedAt.emplace(std::stoi(text->substr(7)), killedAt);

        auto prefs = reopen(folder.path());
        ASSERT_TRUE(prefs);
        const int saved = prefs->getInt("step");
        const int lastPrinted = printedAt.rbegin()->first;
        EXPECT_LE(saved, lastPrinted + 1) << "at most the step in flight when it was killed";
        // Both keys of a step go into one transaction: never one without the other.
        EXPECT_EQ(prefs->getFloat("half"), static_cast<float>(saved) / 2);
        for (auto it = printedAt.upper_bound(saved); it != printedAt.end(); ++it) {
            ++lost;
            oldestLost = std::max(oldestLost, killedAt - it->second);
        }
        EXPECT_LE(oldestLost, kCommitInterval + kCommitSlack)
            << "a write older than the commit interval was lost";
    }
    const auto oldestMs = std::chrono::duration_cast<std::chrono::milliseconds>(oldestLost).count();
    std::cout << "save crash test" << (sceneChanges ? "" : " without scene changes") << ": " << kills
              << " kills, " << lost << " writes lost, the oldest " << oldestMs << " ms before its kill\n";
}

TEST(SaveCrash, KilledWhileWritingLosesNothingOlderThanTheCommitInterval) {
    killWhileWriting(true, 0x14);
}

TEST(SaveCrash, KilledWhileWritingWithoutASceneChangeLosesNothingOlderThanTheCommitInterval) {
    killWhileWriting(false, 0x15);
}

// A scene change commits at once: a value set just before it survives a kill well inside the
// commit interval, even when the writer has just committed and would otherwise wait.
TEST(SaveCrash, KilledJustAfterASceneChangeKeepsWhatWasSetBeforeIt) {
    const test::TempFolder folder("scene-crash");
    writeAssets(folder);
    engine::Random random(0x5c);
    const int rounds = roundsWanted(0) > 0 ? std::max(5, roundsWanted(0) / 20) : 5;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int marker = 1000 + round;
        // Past start-up, the writer commits the first step at once and then waits out its
        // interval: without the scene change's own commit the marker would wait about 250 ms.
        std::string script = "frames 20000\n";
        for (int i = 0; i < 40; ++i) script += "set-int step " + std::to_string(i) + "\nframes 1\n";
        script += "set-int marker " + std::to_string(marker) + "\nload-scene B\nframes 1\nprint-key marker\n";
        script += "frames 1000000\n";
        const fs::path scriptFile = folder.write("scene.txt", script);

        app::test::RunningGame game(runScript(folder, scriptFile, round));
        for (;;) {
            const auto text = game.line();
            ASSERT_TRUE(text) << "the game stopped before the scene changed";
            if (*text == "print: " + std::to_string(marker)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random.range(100, 150)));
        ASSERT_TRUE(game.kill()) << "the game had ended by itself";
        auto prefs = reopen(folder.path());
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->getInt("marker"), marker);
    }
}

}  // namespace
