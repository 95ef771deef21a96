// The in-level buttons: pause and resume, the scene exits with their progress display, and what
// a restart plays after a win or a failure.
#include <gtest/gtest.h>

#include <atomic>

#include "game/common/LoadProgress.h"
#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

class ControlsTest : public MissionTest {
  protected:
    // A scene exit's load moves one step a frame, so it ends at the same frame on every run.
    ControlsTest() { e.setDeterministicLoads(true); }

    // Steps frames until the scene that held `controller` is gone and the next one ran a frame.
    void stepUntilReplaced(const Ref<game::Gameplay1>& controller) {
        for (int i = 0; i < kLoadFrames && controller.get(); ++i) e.step();
        ASSERT_FALSE(controller.get()) << "the scene was not replaced";
        e.step();
    }
    static constexpr int kLoadFrames = 10;  // a lock-step load of the test scene takes a few
};

TEST_F(ControlsTest, PauseFreezesAndHidesTheHudAndResumeBringsBothBack) {
    play(1, 0);
    kill(1);
    g().PauseBtn();
    e.step();
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_TRUE(own(g().PausePanel));
    EXPECT_FLOAT_EQ(hudAlpha(), 0);

    g().ResumeBtn();
    e.step();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(own(g().PausePanel));
    EXPECT_FLOAT_EQ(hudAlpha(), 1);
    kill(2);
    e.step();
    EXPECT_EQ(text(g().KilledEnemies), "3");  // the kill before the pause still counts
    EXPECT_TRUE(own(g().TdmWinTag));
}

// Once the outcome is up the HUD is out of play: pause would open under the result panel and
// its resume would run the game behind it.
TEST_F(ControlsTest, PauseDoesNothingOnceTheOutcomeIsUp) {
    play(1, 0);
    auto hudTakesInput = [&] {
        return e.findObject("UI Canvas")->getComponent<engine::WidgetGroup>()->interactable;
    };
    EXPECT_TRUE(hudTakesInput());
    player().applyDamage(1000);
    e.step();
    ASSERT_TRUE(own(g().TdmLoseTag));  // the defeat banner's hand-over: the game still runs
    g().PauseBtn();
    e.step();
    EXPECT_FALSE(own(g().PausePanel));
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(hudTakesInput());

    e.stepSeconds(5.1f);
    ASSERT_TRUE(own(g().MissionFailedPanel));
    g().PauseBtn();
    g().ResumeBtn();
    e.step();
    EXPECT_FALSE(own(g().PausePanel));
    EXPECT_FLOAT_EQ(timeScale(), 0);  // frozen behind the failed panel
    EXPECT_FALSE(hudTakesInput());
}

TEST_F(ControlsTest, RestartAfterAWinPlaysTheNextLevelAndAfterAFailureTheSameOne) {
    play(1, 4);
    setInt(keys::kKillCount, 7);  // level 4's target
    e.stepSeconds(5.1f);
    ASSERT_TRUE(own(g().MissionCompletedPanel));
    Ref<game::Gameplay1> won = &g();
    g().Restart();
    stepUntilReplaced(won);
    EXPECT_TRUE(own(g().Levels[5]));
    EXPECT_FLOAT_EQ(timeScale(), 1);  // the new player character set it back

    player().applyDamage(1000);
    e.step();
    EXPECT_TRUE(own(g().TdmLoseTag));
    e.stepSeconds(5.1f);
    ASSERT_TRUE(own(g().MissionFailedPanel));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    Ref<game::Gameplay1> failed = &g();
    g().Restart();
    stepUntilReplaced(failed);
    EXPECT_TRUE(own(g().Levels[5]));
    EXPECT_EQ(getInt(keys::kLevel), 5);
}

TEST_F(ControlsTest, HomeFromThePauseMenuLoadsTheMainMenu) {
    play(1, 0);
    g().PauseBtn();
    Ref<game::Gameplay1> paused = &g();
    g().HomeBtn();
    for (int i = 0; i < kLoadFrames && e.activeSceneName() != "Main Menu"; ++i) e.step();
    EXPECT_EQ(e.activeSceneName(), "Main Menu");
    EXPECT_FALSE(paused.get());
}

// The build is held halfway on the worker (a lock-step load would show only whole steps); the
// test waits for the worker's report instead of polling it.
TEST_F(ControlsTest, AHeldLoadShowsItsProgressInTheLevelsWidgets) {
    e.setDeterministicLoads(false);
    std::atomic<bool> hold{false}, reported{false}, release{false};
    e.registerScene("DeathMode 1", [&](engine::ProgressReporter& progress) {
        if (hold) {
            progress.report(0.5f);  // half of the build: the engine reports 0.45
            reported = true;
            reported.notify_all();
            release.wait(false);
        }
        return buildMissionScene({});
    });
    setInt(keys::kMode, 1);
    e.loadScene("DeathMode 1");
    e.step();
    hold = true;
    Ref<game::Gameplay1> first = &g();
    g().NextButton();
    reported.wait(false);
    e.step();  // publishes the worker's progress
    e.step();  // the controller shows it
    EXPECT_EQ(text(g().progrestext), "50%");
    EXPECT_NEAR(g().fillimage->fillAmount, 0.5f, 1e-5f);
    release = true;
    release.notify_all();
    while (e.isLoading()) e.step();  // the worker finishes the build it was let go on
    stepUntilReplaced(first);
}

struct PercentCase {
    float progress;
    const char* shown;
};

class LoadPercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(LoadPercentTest, ProgressIsShownAsAWholePercentageOfThePreparation) {
    const PercentCase& c = GetParam();
    EXPECT_EQ(game::loadPercentText(game::shownLoadFraction(c.progress)), c.shown) << c.progress;
}

INSTANTIATE_TEST_SUITE_P(Values, LoadPercentTest,
                         ::testing::Values(PercentCase{0, "0%"}, PercentCase{0.45f, "50%"},
                                           PercentCase{0.9f, "100%"}, PercentCase{1, "100%"},
                                           PercentCase{-0.2f, "0%"}));

TEST(LoadPercentText, HalfwayValuesGoToTheEvenNeighbour) {
    EXPECT_EQ(game::loadPercentText(0.125f), "12%");
    EXPECT_EQ(game::loadPercentText(0.375f), "38%");
    EXPECT_EQ(game::loadPercentText(0.625f), "62%");
}

}  // namespace
