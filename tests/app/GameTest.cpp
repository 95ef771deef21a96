// The whole program against the tiny test assets: a scenario that passes, one
// that fails, a script that does not parse, bad arguments, and saved progress.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include <stb/stb_image.h>

#include "app/Game.h"
#include "app/ScenarioProbe.h"
#include "platform/engine/Prefs.h"
#include "support/ScenarioRun.h"
#include "support/TempAssets.h"

namespace app::test {
namespace {

// The scenario scripts lie directly in this folder and their assets in its "assets" subfolder. The
// folder itself therefore also serves below as a path that is neither an assets folder nor a
// script.
const std::string kData = std::string(DEATHMODE_SOURCE_DIR) + "/tests/data/app";

// Exit statuses in these tests follow one pattern: 0 for a run that did what was asked, 1 for one
// that started and then failed, 2 for one refused before it began. The initial -1 is none of
// these.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// GoogleTest builds a new fixture for each test, so files in the temporary folder, the save among
// them, do not pass from one test to the next. Several runs within one test do share that save.
class GameTest : public ::testing::Test {
  protected:
    // Runs the program in this process with --headless and --prefs already given. A test that must
    // do without --prefs, or needs a save of its own, has to build its arguments itself.
    RunResult run(std::vector<std::string> args, const std::atomic<int>* interrupt = nullptr) {
        const std::string prefs = (temp.root() / "prefs.sqlite").string();
        std::vector<std::string> all = {"--headless", "--prefs", prefs};
        // The test's own assets unless the case names others (an option is given once).
        if (std::find(args.begin(), args.end(), "--assets") == args.end())
            all.insert(all.end(), {"--assets", kData + "/assets"});
        // The test's own arguments go last.
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of `all`, so they are collected only once it is
        // complete: adding to it later could move the strings and leave the pointers dangling.
        std::vector<const char*> argv;
        for (const auto& a : all) argv.push_back(a.c_str());
        std::ostringstream out, err;
        RunResult r;
        r.status = runMain(argv, out, err, interrupt, registerScenarioProbe);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    engine::test::TempAssets temp;
};

TEST_F(GameTest, PassingScenarioPrintsWhatItWasAskedAndSavesTheKeys) {
    const RunResult r = run({"--script", kData + "/smoke.txt", "--seed", "7"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "print: none\nprint: UI/Won\nscenario: 10 checks passed\n");

    // Opening the file anew after the run has returned shows that the values reached the disk, not
    // just the memory of the run.
    auto reopened = engine::Prefs::open(temp.root() / "prefs.sqlite");
    ASSERT_TRUE(reopened.prefs) << reopened.error;
    EXPECT_EQ(reopened.prefs->getInt("Coins"), 5);
    EXPECT_EQ(reopened.prefs->getInt("Kills"), 30);
}

// Headless runs are tests, demos and tools: without --prefs they play on a save in memory, and
// the player's own file (in the user's data folder) is neither made nor changed.
TEST_F(GameTest, HeadlessRunsWithoutPrefsLeaveThePlayersSaveAlone) {
    const auto data = temp.root() / "data";
    // Empty means the variable was not set at all, which is different from being set to an empty
    // text. The value is copied because the pointer from getenv may not survive the setenv below.
    std::optional<std::string> old;
    if (const char* value = std::getenv("XDG_DATA_HOME")) old = value;
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string script = kData + "/smoke.txt", shot = (temp.root() / "shot.png").string();
    // Three ways for a headless run to have an end: a script, a frame limit, and a screenshot
    // together with a limit.
    const std::vector<std::vector<std::string>> runs = {
        {"--script", script}, {"--frames", "3"}, {"--screenshot", shot, "--frames", "2"}};
    for (const auto& args : runs) {
        // Built by hand because run() would add the --prefs that this test is about leaving out.
        std::vector<std::string> all = {"--headless", "--assets", kData + "/assets"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<const char*> argv;
        for (const auto& a : all) argv.push_back(a.c_str());
        std::ostringstream out, err;
        EXPECT_EQ(runMain(argv, out, err, nullptr, registerScenarioProbe), 0) << args[0] << ": " << err.str();
        // Checked after each run, so that a failure names the arguments that made the folder.
        EXPECT_FALSE(std::filesystem::exists(data / "deathmode")) << args[0];
    }
    // The environment belongs to the whole process and would reach later tests. The loop uses
    // EXPECT, not ASSERT, so a failed check still gets here.
    if (old)
        ::setenv("XDG_DATA_HOME", old->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(GameTest, FailedCheckStopsTheRunWithTheLineAndExitsOne) {
    const RunResult r = run({"--script", kData + "/fails.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kData + "/fails.txt:3: expected Kills = 31, found 30"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "scenario: failed after 1 check passed\n");
}

TEST_F(GameTest, ScriptThatDoesNotParseRunsNothing) {
    temp.write("bad.txt", "wait 1\nwiat 1\nexpect-int Coins many\n");
    const RunResult r = run({"--script", (temp.root() / "bad.txt").string()});
    EXPECT_EQ(r.status, 2);
    const std::string file = (temp.root() / "bad.txt").string();
    EXPECT_EQ(r.err, file + ":2: unknown command 'wiat'\n" + file +
                         ":3: expect-int: expected V as a whole number, found 'many'\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(GameTest, FrameLimitCutsAScriptShortAsAFailure) {
    temp.write("long.txt", "wait 10\nexpect-scene Menu\n");
    const RunResult r = run({"--script", (temp.root() / "long.txt").string(), "--frames", "30"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("long.txt:1: the frame limit (30) was reached while this line waited"),
              std::string::npos)
        << r.err;
}

TEST_F(GameTest, BadArgumentsAndMissingThingsSayWhatIsWrong) {
    // One byte over the limit: 1 << 20 is 1,048,576 bytes, and this file has 1,048,577.
    temp.write("huge.txt", std::string((1 << 20) + 1, '#'));
    const std::string huge = (temp.root() / "huge.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Each `err` is only a part of the message, looked up with find, so paths and surrounding
    // words may vary.
    const std::vector<Case> cases = {
        {{"--frames", "0"}, 2, "--frames needs a whole number of frames of at least 1, not '0'"},
        {{"--scene", "Credits", "--frames", "1"},
         2,
         "--scene Credits: no such scene (there are 'Menu', 'Level')"},
        {{"--script", kData + "/missing.txt"}, 2, "missing.txt: cannot be read"},
        {{"--assets", kData, "--frames", "1"}, 2, "not an assets folder (it has no scenes folder)"},
        {{"--script", kData}, 2, kData + ": is a folder, not a scenario script"},
        {{"--script", huge}, 2, "huge.txt: longer than 1 MiB; a scenario script is at most that"},
        {{"--frame-time", "1e-39"}, 2, "--frame-time needs seconds from 0.000001 to 1/3"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// Headless with nothing to play and no end, a run would go on for ever showing nothing. (The
// run is interrupted from the start, so that a run that wrongly starts ends at once.)
TEST_F(GameTest, AHeadlessRunWithNothingToDoSaysWhatItCanDo) {
    const std::atomic<int> interrupted{SIGINT};
    const RunResult r = run({"--seed", "3"}, &interrupted);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--headless and nothing to run: give --script FILE"), std::string::npos) << r.err;
}

TEST_F(GameTest, RunWithoutAScriptStopsAtTheFrameLimitInTheChosenScene) {
    temp.write("level.txt", "expect-scene Level\n");
    // Without a script, reaching the frame limit is the normal end and gives 0; with a script
    // still waiting it is a failure.
    EXPECT_EQ(run({"--frames", "5", "--scene", "Level"}).status, 0);
    const RunResult r = run({"--scene", "Level", "--script", (temp.root() / "level.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(GameTest, StatsArePrintedAtTheEndOfTheRunAndByTheConsoleCommand) {
    const RunResult r = run({"--frames", "7", "--scene", "Level", "--stats"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the frame count is fixed by the arguments. The timings differ from run to run, so just
    // their labels are looked for.
    for (const char* line :
         {"frames: 7\n", "game seconds per wall second: ", "frame time: p50 ", "  per-frame hooks "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
    EXPECT_EQ(run({"--frames", "7", "--scene", "Level"}).out.find("frames: "), std::string::npos);

    // The first `stats` switches the counting on and the second prints it, so the count is the 3
    // frames between them.
    temp.write("stats.txt", "stats\nframes 3\nstats\n");
    const RunResult scripted = run({"--scene", "Level", "--script", (temp.root() / "stats.txt").string()});
    EXPECT_EQ(scripted.status, 0) << scripted.err;
    EXPECT_NE(scripted.out.find("print: frame statistics on"), std::string::npos) << scripted.out;
    EXPECT_NE(scripted.out.find("print: frames: 3"), std::string::npos) << scripted.out;
}

TEST_F(GameTest, ScreenshotThatCannotBeTakenFailsTheRun) {
    // No EGL vendor to be found: offscreen drawing cannot start.
    ::setenv("__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent", 1);
    const auto shot = temp.root() / "shot.png";
    const RunResult r = run({"--screenshot", shot.string(), "--frames", "3"});
    ::unsetenv("__EGL_VENDOR_LIBRARY_DIRS");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--screenshot cannot be taken"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// The phone path: "DeathMode 1" drawn through OpenGL ES 3.0 looks as it does on desktop OpenGL.
TEST_F(GameTest, TheGameDrawsTheSameFrameOfDeathMode1ThroughOpenGlEs) {
    const std::string assets = std::string(DEATHMODE_SOURCE_DIR) + "/assets";
    // Each renderer gets its own picture and its own save, so the second run does not start from
    // the first one's progress. An ASSERT in here leaves only the lambda, with `pixels` still
    // empty.
    auto frameOf = [&](bool gles, std::vector<unsigned char>& pixels) {
        const std::string shot = (temp.root() / (gles ? "es.png" : "desktop.png")).string();
        const std::string prefs = (temp.root() / (gles ? "es.sqlite" : "desktop.sqlite")).string();
        std::vector<const char*> argv = {
            "--headless", "--assets",    assets.c_str(), "--prefs",    prefs.c_str(), "--seed", "5",
            "--scene",    "DeathMode 1", "--screenshot", shot.c_str(), "--at",        "0.5"};
        if (gles) argv.push_back("--gles");
        std::ostringstream out, err;
        ASSERT_EQ(runMain(argv, out, err), 0) << err.str();
        int w = 0, h = 0, channels = 0;
        // The final 3 asks for RGB whatever the file holds, so both pictures have three bytes a
        // pixel.
        unsigned char* data = stbi_load(shot.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(data, nullptr) << shot;
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        pixels.assign(data, data + std::size_t(w) * h * 3);
        stbi_image_free(data);
    };
    std::vector<unsigned char> desktop, es;
    frameOf(false, desktop);
    frameOf(true, es);
    // Stops here if just one of the frames failed to load, since the loop below indexes both by
    // the size of one.
    ASSERT_EQ(desktop.size(), es.size());
    double difference = 0;
    int lowest = 255, highest = 0;
    for (std::size_t i = 0; i < es.size(); ++i) {
        difference += std::abs(int(desktop[i]) - int(es[i]));
        lowest = std::min<int>(lowest, es[i]);
        highest = std::max<int>(highest, es[i]);
    }
    // A mean over 1280 * 720 * 3 = 2,764,800 values, which tolerates small rendering differences:
    // 10,000 values off by 200 give about 0.72 and pass.
    EXPECT_LT(difference / double(es.size()), 1.0) << "mean difference per channel";
    // Two blank frames would match perfectly, so the comparison alone proves nothing without this
    // spread of brightness.
    EXPECT_GT(highest - lowest, 150) << "a frame with a scene and a HUD, not a cleared screen";
}

TEST_F(GameTest, BrokenStartUpSceneFailsTheRun) {
    temp.write("scenes/Start.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    std::ostringstream out, err;
    const std::string prefs = (temp.root() / "p.sqlite").string();
    const std::vector<const char*> argv = {"--headless", "--assets", temp.root().c_str(), "--frames",
                                           "3",          "--prefs",  prefs.c_str()};
    // The limit of 3 frames would otherwise end the run normally with 0, so the 1 comes from the
    // scene.
    EXPECT_EQ(runMain(argv, out, err), 1);
    EXPECT_NE(err.str().find("the start-up scene did not load: scene 'Start' failed to load: Start.json: "
                             "objects[0].components[0].type: no component type 'Nope'"),
              std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace app::test

// A browser's way of running the game: set up once, then a frame at a time from outside, with
// no threads (the save's writer, the scene loads and the ads on the main thread). A whole
// scenario of the repository plays there as the headless program plays it.
TEST(GameRunTest, AScenarioPlaysFrameByFrameWithoutThreadsAsItDoesHeadless) {
    for (const std::string name : {"full_loop", "rewarded_ads"}) {
        SCOPED_TRACE(name);
        // The ordinary headless run is the reference: its output is what the frame-by-frame run
        // must reproduce.
        const ::test::ScenarioResult headless = ::test::runRepositoryScenario(name);
        ASSERT_EQ(headless.status, 0) << headless.err;

        const ::test::TempFolder save("threadless");
        const std::string source = DEATHMODE_SOURCE_DIR;
        const std::string assets = source + "/assets", script = source + "/scenarios/" + name + ".txt";
        const std::string prefs = (save.path() / "prefs.sqlite").string();
        const char* args[] = {"--headless",  "--assets", assets.c_str(), "--prefs",
                              prefs.c_str(), "--script", script.c_str()};
        // Declared before `run` and so destroyed after it: the callback given to start() refers to
        // `writes`.
        std::ostringstream out, err;
        int status = -1, writes = 0;
        auto run = app::GameRun::start(args, out, err, nullptr,
                                       {.threads = false, .savesWritten = [&] { ++writes; }}, status);
        ASSERT_TRUE(run) << err.str();
        int frames = 0;
        while (run->frame()) ++frames;
        // frame() has returned false by now, and finish() gives the exit status. The output is
        // compared only after it.
        EXPECT_EQ(run->finish(), 0) << err.str();
        EXPECT_EQ(out.str(), headless.out);
        EXPECT_GT(writes, 0) << "the save is written, and the page told, " << frames << " frames";
    }
}
