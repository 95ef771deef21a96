// A button binding without target: it reaches the first active component of its type when
// pressed, the objects kept across scene changes first, so a menu button can call an object
// that came from an earlier scene.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/Probe.h"
#include "platform/engine/ui/Button.h"

namespace engine::test {
namespace {

class ButtonTest : public ::testing::Test {
  protected:
    ButtonTest() {
        registerTestComponents(e.components());
        e.registerScene("Start", [](ProgressReporter&) {
            auto s = std::make_unique<Scene>("Start");
            s->createRoot("Keeper").addComponent<Probe>();
            return s;
        });
        e.registerScene("Menu", [this](ProgressReporter&) {
            auto s = std::make_unique<Scene>("Menu");
            if (menuHasProbe) s->createRoot("Local").addComponent<Probe>();
            s->createRoot("Go").addComponent<Button>().onClick.push_back(
                {.component = "Probe", .operation = "Poke", .targetByType = true});
            return s;
        });
        e.loadScene("Start");
        e.step();
        e.keepAcrossScenes(*e.findObject("Keeper"));
    }

    void openMenu() {
        e.loadScene("Menu");
        e.step();
    }
    Probe& probeOn(const char* name) { return *e.findObject(name)->getComponent<Probe>(); }
    bool pressGo() { return e.eventSystem().press(*e.findObject("Go")->getComponent<Button>()); }

    bool menuHasProbe = true;
    Engine e{{.quietLog = true}};
};

TEST_F(ButtonTest, BindingWithoutTargetReachesTheKeptObjectFirstThenTheScene) {
    openMenu();
    ASSERT_TRUE(pressGo());
    EXPECT_EQ(probeOn("Keeper").pokes, 1);
    EXPECT_EQ(probeOn("Local").pokes, 0);

    // Looked up at each press: an inactive kept object no longer counts.
    SceneObject& keeper = *e.findObject("Keeper");
    keeper.setActive(false);
    ASSERT_TRUE(pressGo());
    EXPECT_EQ(keeper.getComponent<Probe>()->pokes, 1);
    EXPECT_EQ(probeOn("Local").pokes, 1);
}

TEST_F(ButtonTest, BindingWithoutTargetThatFindsNothingLogsOneLineAndDoesNothing) {
    menuHasProbe = false;
    openMenu();
    SceneObject& keeper = *e.findObject("Keeper");
    keeper.setActive(false);
    const std::size_t before = e.log().lines().size();
    EXPECT_TRUE(pressGo()) << "the press itself happened";
    EXPECT_EQ(keeper.getComponent<Probe>()->pokes, 0);
    ASSERT_EQ(e.log().lines().size(), before + 1);
    EXPECT_TRUE(e.log().contains("button 'Go': binding Probe.Poke has no active Probe"));
}

}  // namespace
}  // namespace engine::test
