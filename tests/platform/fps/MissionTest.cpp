// The engine's mission slot: each engine hands out its own running mission, and none once the
// scene that held it is gone.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/fps/Mission.h"
#include "support/FakeMission.h"

namespace {

// Gives two engines the same scene recipes, lets each load its own mission, and compares what the
// slot hands out with the component found in that engine. Registration comes before loadScene,
// which finds a scene by its name, and a step follows each load so that the change has taken place
// before the slot is read.
void registerScenes(engine::Engine& e) {
    e.registerScene("Mission", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Mission");
        s->createRoot("Mission").addComponent<test::FakeMission>();
        return s;
    });
    e.registerScene("Menu", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Menu");
        s->createRoot("Menu");
        return s;
    });
}

TEST(MissionSlotTest, EachEngineHandsOutItsOwnMissionAndNoneAfterItsScene) {
    engine::Engine first({.quietLog = true}), second({.quietLog = true});
    for (engine::Engine* e : {&first, &second}) {
        registerScenes(*e);
        e->loadScene("Mission");
        e->step();
    }
    // This pointer is used only while the first engine's mission scene lives. Once the menu
    // replaces that scene the mission is gone, so the later checks ask the slot again.
    fps::Mission* ofFirst = fps::currentMission(first);
    ASSERT_NE(ofFirst, nullptr);
    EXPECT_EQ(ofFirst, first.findComponent<test::FakeMission>());
    EXPECT_EQ(fps::currentMission(second), second.findComponent<test::FakeMission>());
    EXPECT_NE(fps::currentMission(second), ofFirst);

    first.loadScene("Menu");
    first.step();
    EXPECT_EQ(fps::currentMission(first), nullptr);
    EXPECT_NE(fps::currentMission(second), nullptr) << "the other engine's scene still runs";
}

}  // namespace
