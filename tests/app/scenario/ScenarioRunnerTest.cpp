// The runner between frames: how many frames a script lets run, where it stops.
#include "app/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace app {
namespace {

// Plays short scripts against an engine with one scene, "S". runner() parses the text and play()
// alternates between asking the runner and stepping the engine, so a test can count the frames a
// script takes.
class ScenarioRunnerTest : public ::testing::Test {
  protected:
    // The step after loadScene lets "S" become the scene the scripts' expect-scene lines find.
    void SetUp() override {
        e.registerScene("S", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("S"); });
        e.loadScene("S");
        e.step();
    }
    // Plays the script as a front end would; returns the frames it let run.
    int play(ScenarioRunner& runner, int limit = 10000) {
        int frames = 0;
        // The runner is asked before each frame, and false means that no further frame is wanted.
        // The limit is tested first, so once it is reached beforeFrame is not called again.
        while (frames < limit && runner.beforeFrame(e)) {
            e.step();
            ++frames;
        }
        return frames;
    }
    // The text is parsed here, so a bad script throws before a runner exists. The printer captures
    // this fixture, so the runner must not outlive it.
    ScenarioRunner runner(std::string_view text) {
        return ScenarioRunner(ScenarioScript::fromText("t.txt", text, e),
                              [this](std::string_view s) { printed.emplace_back(s); });
    }
    engine::Engine e{{.quietLog = true}};
    std::vector<std::string> printed;
};

TEST_F(ScenarioRunnerTest, WaitsLetTheirFramesRunAndChecksAreCounted) {
    ScenarioRunner r = runner("frames 2\nexpect-scene S\nwait 0.5\nprint-key Nothing\nexpect-time-scale 1\n");
    const long long before = e.clock().frameCount();
    // 2 frames plus 0.5 seconds at 60 steps a second: 2 + 30 = 32. The printing and checking lines
    // take no frame of their own.
    EXPECT_EQ(play(r), 32);
    EXPECT_EQ(e.clock().frameCount() - before, 32);
    EXPECT_EQ(r.state(), ScenarioRunner::State::Passed);
    // The two expect lines count as checks; frames, wait and print-key do not.
    EXPECT_EQ(r.summary(), "scenario: 2 checks passed");
    EXPECT_EQ(printed, std::vector<std::string>{"print: none"});
}

TEST_F(ScenarioRunnerTest, QuitEndsTheScriptThere) {
    // The second line would fail if it were reached, so a passed state proves that quit ended the
    // script before it.
    ScenarioRunner r = runner("quit\nexpect-scene Elsewhere\n");
    EXPECT_EQ(play(r), 0);
    EXPECT_EQ(r.state(), ScenarioRunner::State::Passed);
}

TEST_F(ScenarioRunnerTest, AFailureNamesTheFileAndLineAndStopsTheRun) {
    ScenarioRunner r = runner("# header\n\nframes 1\nexpect-scene Elsewhere\nframes 100\n");
    // The one frame comes from "frames 1". The check then fails before "frames 100" can ask for
    // any.
    EXPECT_EQ(play(r), 1);
    EXPECT_EQ(r.state(), ScenarioRunner::State::Failed);
    EXPECT_EQ(r.failure(), "t.txt:4: expected scene 'Elsewhere', found 'S'");
    EXPECT_EQ(r.summary(), "scenario: failed after 0 checks passed");
}

TEST_F(ScenarioRunnerTest, StoppingEarlyFailsAtTheLineThatWasLeft) {
    ScenarioRunner waiting = runner("wait 10\n");
    // 5 frames of the 600 that ten seconds need, so the wait is still open when the run is
    // stopped.
    play(waiting, 5);
    waiting.stopEarly("the game quit");
    EXPECT_EQ(waiting.failure(), "t.txt:1: the game quit while this line waited");

    ScenarioRunner finished = runner("frames 3\n");
    // The limit ends this loop right after the third frame, before the runner is asked again.
    // stopEarly therefore has to find out for itself that no line is left.
    play(finished, 3);
    finished.stopEarly("the game quit");
    EXPECT_EQ(finished.state(), ScenarioRunner::State::Passed) << "nothing was left to run";
}

TEST_F(ScenarioRunnerTest, EveryBadLineIsReportedBeforeAnythingRuns) {
    try {
        ScenarioScript::fromText("t.txt", "frames 1\nclick\nexpect-active A yes # comment\nlog \"open\n", e);
        FAIL() << "the script parsed";
    } catch (const ScenarioError& err) {
        EXPECT_STREQ(err.what(),
                     "t.txt:2: click: missing TARGET (usage: click TARGET)\n"
                     "t.txt:3: expect-active: expected true|false as true or false, found 'yes'\n"
                     "t.txt:4: a quoted string is not closed");
    }
}

TEST_F(ScenarioRunnerTest, AFloodOfBadLinesShowsTheFirstTwentyAndCountsTheRest) {
    std::string text;
    // 25000 bad lines less the 20 shown leave the 24980 of the closing line.
    for (int i = 0; i < 25000; ++i) text += "wiat 1\n";
    try {
        ScenarioScript::fromText("t.txt", text, e);
        FAIL() << "the script parsed";
    } catch (const ScenarioError& err) {
        const std::string message = err.what();
        EXPECT_NE(message.find("t.txt:20: unknown command 'wiat'\n"), std::string::npos);
        EXPECT_EQ(message.find("t.txt:21:"), std::string::npos);
        // The closing line names the file but no line number. A failure prints just the first 200
        // characters of the message.
        EXPECT_TRUE(message.ends_with("\nt.txt: 24980 more bad lines not shown")) << message.substr(0, 200);
    }
}

}  // namespace
}  // namespace app
