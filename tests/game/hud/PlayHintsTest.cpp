// The HUD's hints: the controls of the device in use, once, the first time he plays; auto-fire's
// start when it comes.
#include "game/hud/PlayHints.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/common/SavedKeys.h"
#include "game/hud/HudComponents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"
#include "platform/touch/InputHub.h"

namespace game {
namespace {

class PlayHintsTest : public ::testing::Test {
  protected:
    PlayHintsTest() { registerHudComponents(e.components()); }

    // A HUD with the hints and its panels, played by touch or by the keys.
    void play(touch::ControlMode device) {
        hub.setMode(device);
        e.registerScene("Level", [](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Level");
            auto& hud = scene->createRoot("HUD");
            auto& hints = hud.addComponent<PlayHints>();
            auto panel = std::make_shared<engine::SceneObject>("ControlsHint");
            hints.controlsText = &panel->addComponent<engine::Text>();
            hints.controlsHint = panel.get();
            auto banner = std::make_shared<engine::SceneObject>("AutoFireBanner");
            hints.autoFireBanner = banner.get();
            hud.addChild(panel);
            hud.addChild(banner);
            hints.touchControls = "drag to look";
            hints.keyboardControls = "mouse to look";
            return scene;
        });
        e.loadScene("Level");
        e.step();
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) e.step();
    }
    bool shows(const char* path) { return e.findObject(path) != nullptr; }  // finds active objects only
    const std::string& controlsText() { return e.findObject("HUD/ControlsHint")->getComponent<engine::Text>()->text; }

    engine::Engine e{{.quietLog = true}};
    touch::InputHub& hub = e.addSystem(std::make_unique<touch::InputHub>());
};

TEST_F(PlayHintsTest, TheControlsShowTheFirstTimeOnlyForAWhileAndInTheDeviceInUse) {
    play(touch::ControlMode::Touch);
    EXPECT_TRUE(shows("HUD/ControlsHint"));
    EXPECT_EQ(controlsText(), "drag to look");
    EXPECT_EQ(get(e.prefs(), keys::kControlsHintShown), 1);
    // The first game key turns the keyboard and mouse on: the hint says the keys.
    hub.setMode(touch::ControlMode::KeyboardMouse);
    e.step();
    EXPECT_EQ(controlsText(), "mouse to look");
    seconds(7.5f);
    EXPECT_TRUE(shows("HUD/ControlsHint")) << "still there for a slow reader";
    seconds(0.6f);
    EXPECT_FALSE(shows("HUD/ControlsHint")) << "gone after its eight seconds";

    // The next level: he has seen it.
    play(touch::ControlMode::KeyboardMouse);
    EXPECT_FALSE(shows("HUD/ControlsHint"));
}

TEST_F(PlayHintsTest, AutoFireIsAnnouncedWhenItTurnsOn) {
    struct Case {
        int atStart;
        bool announced;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.atStart);
        set(e.prefs(), keys::kAutoFire, c.atStart);
        play(touch::ControlMode::Touch);
        EXPECT_FALSE(shows("HUD/AutoFireBanner"));
        seconds(1);
        set(e.prefs(), keys::kAutoFire, 1);
        e.step();
        EXPECT_EQ(shows("HUD/AutoFireBanner"), c.announced);
        seconds(3);
        EXPECT_FALSE(shows("HUD/AutoFireBanner"));
    }
}

}  // namespace
}  // namespace game
