// The small kill-count scene "GamePlay": its level, its count and its next button.
#include <gtest/gtest.h>

#include "game/missions/GamePlay.h"
#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

// Builds three levels, each with its own KillCanvas, and targets of i + 2: 2, 3 and 4 kills for
// levels 0, 1 and 2.
std::unique_ptr<engine::Scene> buildGamePlayScene() {
    auto scene = std::make_unique<engine::Scene>("GamePlay");
    auto& controller = scene->createRoot("Controller").addComponent<game::GamePlay>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& level = scene->createRoot("Level " + std::to_string(i));
        // All levels start inactive, so one found active later was switched on by the controller.
        level.setActive(false);
        SceneObject& canvas = addChild(level, "KillCanvas");
        canvas.setTag("KillCanvas");
        SceneObject& panel = addChild(canvas, "Panel");
        // Count has to be added before Target, because count() reads the panel's first child.
        addWidget<engine::Text>(panel, "Count");
        addWidget<engine::Text>(panel, "Target").text = std::to_string(i + 2);
        controller.Levels.emplace_back(&level);
    }
    controller.MissionCompletedPanel = &scene->createRoot("MissionCompletedPanel");
    controller.MissionCompletedPanel->setActive(false);
    return scene;
}

class GamePlayTest : public MissionTest {
  protected:
    void load() {
        e.registerScene("GamePlay", [](engine::ProgressReporter&) { return buildGamePlayScene(); });
        e.loadScene("GamePlay");
        e.step();
    }
    // Looked up afresh on each call, so no reference is kept across a scene load.
    game::GamePlay& controller() { return *e.findComponent<game::GamePlay>(); }
    const std::string& count() {
        return controller().KillCanvas->child(0)->child(0)->getComponent<engine::Text>()->text;
    }
};

TEST_F(GamePlayTest, ShowsTheCountAndOpensThePanelAtTheTarget) {
    // A count left over from earlier play; the "0" expected after loading shows that the scene's
    // start clears it.
    setInt(keys::kKillCount, 9);
    setInt(keys::kLevel, 1);
    load();
    EXPECT_TRUE(controller().Levels[1]->ownActive());
    EXPECT_EQ(count(), "0");
    // Two kills stay below level 1's target of 3, so the text changes while the panel stays
    // closed.
    setInt(keys::kKillCount, 2);
    e.step();
    EXPECT_EQ(count(), "2");
    EXPECT_FALSE(controller().MissionCompletedPanel->ownActive());
    setInt(keys::kKillCount, 4);  // two deaths between frames step over the target 3
    e.step();
    EXPECT_TRUE(controller().MissionCompletedPanel->ownActive());
}

// No level is saved beforehand, so play begins at level 0 and the button moves the key to 1. The
// unlock key must not even be created.
TEST_F(GamePlayTest, NextPlaysTheFollowingLevelWithoutUnlockingAnything) {
    load();
    controller().NextButton();
    e.step();
    EXPECT_EQ(getInt(keys::kLevel), 1);
    EXPECT_TRUE(controller().Levels[1]->ownActive());
    EXPECT_FALSE(e.prefs().hasKey(keys::kLockSandCityLevel.name));
}

}  // namespace
