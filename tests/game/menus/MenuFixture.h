/*
 * Builds the menu and start-up scenes as plain object trees and hands them to a test engine as
 * builders registered by scene name. Loading a name runs its builder, so a test first adjusts the
 * layout or saved keys, then opens the menu, presses buttons by path and reads the keys back. The
 * fixture's single engine holds the scenes, the saved keys and the event system, and nothing moves
 * on until a test steps it.
 */
#pragma once
// A main menu built in code with every object UiManager touches, wired as the scene file wires
// it (level buttons with their markers, guns with buy and select buttons bound to the menu), and
// a start-up scene with Loading. "DeathMode 1" and "Main Menu" are registered so that loads land.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/menus/Loading.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "support/GameModes.h"

namespace menus_test {

using engine::SceneObject;

// The parent shares ownership of the new child, so the returned reference is good for as long as
// the child stays in the tree. The active flag is set before the child is attached.
inline SceneObject& addChild(SceneObject& parent, std::string name, bool active = true) {
    auto child = std::make_shared<SceneObject>(std::move(name));
    child->setActive(active);
    parent.addChild(child);
    return *child;
}

// A negative argument means the binding carries none. Zero is a real argument: level 0 gives
// hasArgument true with argument 0, while the default -1 gives hasArgument false and a stored 0.
// Component and operation are plain strings, so renaming either in the game does not fail to
// compile here.
inline engine::Button& addButton(SceneObject& o, SceneObject& target, const char* component,
                                 const char* operation, int argument = -1) {
    auto& button = o.addComponent<engine::Button>();
    engine::ButtonBinding binding;
    binding.target = &target;
    binding.component = component;
    binding.operation = operation;
    binding.hasArgument = argument >= 0;
    binding.argument = argument < 0 ? 0 : argument;
    button.onClick.push_back(binding);
    return button;
}

// The number of prices is also the number of guns built. Changes count only when made before the
// menu scene is loaded.
struct MenuLayout {
    int levels = 11;
    std::vector<int> prices = {5000, 5000, 5000, 5000, 5000, 5000, 5000};
};

inline std::unique_ptr<engine::Scene> buildMenu(const MenuLayout& layout) {
    auto scene = std::make_unique<engine::Scene>(std::string(game::kMainMenuScene));
    SceneObject& root = scene->createRoot("Menu");
    auto& ui = root.addComponent<game::UiManager>();

    SceneObject& coins = addChild(root, "Coins");
    ui.MainMenuCoins = {&coins.addComponent<engine::Text>(),
                        &addChild(coins, "Second").addComponent<engine::Text>()};
    ui.UnlockEverthing = &addChild(root, "UnlockEverthing").addComponent<engine::Text>();
    ui.MusicSlider = &addChild(root, "Music").addComponent<engine::Slider>();
    ui.SenstivitySlider = &addChild(root, "Senstivity").addComponent<engine::Slider>();
    ui.MusicSlider->value = 0.8f;
    // The top of the range is raised to 10 before the value is set, so that 4 lies within it.
    ui.SenstivitySlider->maxValue = 10;
    ui.SenstivitySlider->value = 4.f;
    ui.BgMusic = &addChild(root, "BgMusic").addComponent<engine::AudioSource>();

    SceneObject& levels = addChild(root, "Levels");
    for (int i = 0; i < layout.levels; ++i) {
        SceneObject& button = addChild(levels, "Level " + std::to_string(i));
        addButton(button, root, "UiManager", "SandCityLevelBtn", i);
        // The order of these children matters as well as their names: the two markers are children
        // 0 and 1, the label is 2 and the lock is 3.
        addChild(button, "Chosen", false);
        addChild(button, "ChosenFrame", false);
        addChild(button, "Label");
        addChild(button, "Lock");
        ui.LevelBtn.push_back(&button);
    }

    SceneObject& panel = addChild(root, "GunPanel", false);
    ui.GunselectionPanel = &panel;
    ui.WatchAdbtnGunUnlock = &addChild(panel, "WatchAd", false);
    for (std::size_t i = 0; i < layout.prices.size(); ++i) {
        const std::string n = std::to_string(i);
        // Gun 0 alone starts shown, and its highlight below starts on to match. The index i means
        // the same gun in Guns, SelectionButons and gunsSetting, so the three lists must grow
        // together.
        ui.Guns.push_back(&addChild(panel, "Gun " + n, i == 0));
        SceneObject& selection = addChild(panel, "Select gun " + n);
        addButton(selection, root, "UiManager", "GunSelection", static_cast<int>(i));
        addChild(selection, "Label");
        addChild(selection, "Highlight", i == 0);
        ui.SelectionButons.push_back(&selection);

        game::UiManager::GunsSetting gun;
        gun.price = layout.prices[i];
        SceneObject& buy = addChild(panel, "Buy " + n);
        // Neither this binding nor the SelectBtn one carries a gun number, unlike GunSelection
        // above, so the gun they act on has to come from what the menu holds as selected.
        addButton(buy, root, "UiManager", "BuyVehicle");
        addChild(buy, "Price").addComponent<engine::Text>().text = "price";
        gun.BuyBtn = &buy;
        SceneObject& play = addChild(panel, "Play " + n);
        addButton(play, root, "UiManager", "SelectBtn");
        gun.Selectbtn = &play;
        // The entry is copied into the list, so its price and both buttons must be filled in by
        // now.
        ui.gunsSetting.push_back(gun);
    }

    ui.TdmLoadingPanel = &addChild(root, "TdmLoadingPanel", false);
    SceneObject& loading = addChild(root, "LoadingScreen", false);
    ui.LoadingScreen = &loading;
    ui.fillimage = &addChild(loading, "Fill").addComponent<engine::Image>();
    ui.fillimage->type = engine::Image::Type::Filled;
    ui.fillimage->fillAmount = 0;
    ui.progrestext = &addChild(loading, "Percent").addComponent<engine::Text>();
    return scene;
}

// Both the privacy panel and the loading screen start hidden, leaving it to the Loading component
// to show them. The buttons target the root, which stays active while their panel is hidden.
inline std::unique_ptr<engine::Scene> buildStartUp() {
    auto scene = std::make_unique<engine::Scene>("Start-up");
    SceneObject& root = scene->createRoot("Loading");
    auto& loading = root.addComponent<game::Loading>();
    SceneObject& panel = addChild(root, "PrivacyPanel", false);
    addButton(addChild(panel, "Privacy"), root, "Loading", "Privacy");
    addButton(addChild(panel, "Accept"), root, "Loading", "AcceptBtn");
    loading.PrivacyPanel = &panel;
    SceneObject& screen = addChild(root, "LoadingScreen", false);
    loading.LoadingScreen = &screen;
    loading.fillimage = &addChild(screen, "Fill").addComponent<engine::Image>();
    loading.progrestext = &addChild(screen, "Percent").addComponent<engine::Text>();
    return scene;
}

class MenuTest : public testing::Test {
  protected:
    MenuTest() {
        game::registerMenuComponents(e.components());
        test::addGameModes(e);
        e.registerScene("Start-up", [](engine::ProgressReporter&) { return buildStartUp(); });
        // The layout is read through the captured fixture when the scene loads, not when it is
        // registered, so each load builds a fresh menu from the layout as it then stands.
        e.registerScene(std::string(game::kMainMenuScene),
                        [this](engine::ProgressReporter&) { return buildMenu(layout); });
        e.registerScene(std::string(game::kDeathMode1Scene), [](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>(std::string(game::kDeathMode1Scene));
            // One empty root is enough here: tests of the menu need the mission scene to become
            // active, not to play.
            scene->createRoot("Mission");
            return scene;
        });
    }

    // Opens the main menu directly (its creation, start and first frame run in this step).
    game::UiManager& openMenu() {
        e.loadScene(game::kMainMenuScene);
        e.step();
        auto* ui = e.findComponent<game::UiManager>();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }

    // Steps frames until the scene is active. Loads run in lock-step, so a load takes the
    // same few frames on every run however busy the machine is.
    void stepUntilScene(std::string_view name) {
        // Gives up quietly after 100 frames, so a caller that depends on the scene should check
        // the active name afterwards. If the scene is already active, no frame is stepped.
        for (int i = 0; i < 100 && e.activeSceneName() != name; ++i) e.step();
    }

    // Paths begin with the root's name, as in "Menu/Levels/Level 0", and are looked up in the
    // scene active at the time of the call.
    SceneObject& object(std::string_view path) {
        SceneObject* o = e.activeScene()->findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    engine::Button& button(std::string_view path) { return *object(path).getComponent<engine::Button>(); }
    // Goes through the event system instead of calling the bound operation, and passes on its
    // answer as to whether the press was taken.
    bool press(std::string_view path) { return e.eventSystem().press(button(path)); }
    int key(const game::IntKey& k) { return game::get(e.prefs(), k); }
    // A value the menu should find when it starts has to be set before openMenu, which already
    // runs the start and the first frame.
    void setKey(const game::IntKey& k, int v) { game::set(e.prefs(), k, v); }

    // Declared before the engine so that it is built first and destroyed last, since the engine
    // holds a scene builder that reads it.
    MenuLayout layout;
    engine::Engine e{{.quietLog = true, .deterministicLoads = true}};
};

}  // namespace menus_test
