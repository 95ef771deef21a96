// The main menu: first-launch keys, level locks per mode, level buttons, sliders, coins and the
// page buttons.
#include <gtest/gtest.h>

#include "game/common/GameSettings.h"
#include "game/menus/MenuFixture.h"
#include "platform/engine/Settings.h"

namespace {
using namespace menus_test;
namespace keys = game::keys;

// The helpers check that a level's markers agree with each other as they read them, so a test that
// asks only for the unlocked levels also catches a lock shown on an open button.
class UiManagerTest : public MenuTest {
  protected:
    // Child 3 is the lock marker. It and the button's interactable flag have to be opposites; the
    // flag is the value returned.
    bool levelUnlocked(int i) {
        SceneObject& b = object("Menu/Levels/Level " + std::to_string(i));
        const bool lockShown = b.child(3)->ownActive();
        const bool interactable = b.getComponent<engine::Button>()->interactable;
        EXPECT_NE(lockShown, interactable) << "level " << i << ": the lock marker shows exactly when locked";
        return interactable;
    }
    std::vector<int> unlockedLevels() {
        std::vector<int> out;
        for (int i = 0; i < layout.levels; ++i)
            if (levelUnlocked(i)) out.push_back(i);
        return out;
    }
    // The two chosen markers, children 0 and 1, must be switched together, so either of them can
    // stand for the level's state.
    bool chosen(int i) {
        SceneObject& b = object("Menu/Levels/Level " + std::to_string(i));
        EXPECT_EQ(b.child(0)->ownActive(), b.child(1)->ownActive());
        return b.child(0)->ownActive();
    }
};

TEST_F(UiManagerTest, FirstLaunchCreatesTheMenuKeysWithTheirDefaults) {
    openMenu();
    struct IntDefault {
        const game::IntKey& key;
        int value;
    };
    for (auto [k, v] : {IntDefault{keys::kUnlockEverthing, 0},
                        {keys::kMode, 0},
                        {keys::kRewardCoin, 0},
                        {keys::kCoins, 0},
                        {keys::kLockSandCityLevel, 0},
                        {keys::kLockTunnelLevel, 0},
                        {keys::kLockShipmentLevel, 0},
                        {keys::kGunSelect, 0},
                        {keys::kBoughtGun[0], 1}}) {
        // Reading a missing key gives its default, so the value alone would not show that the menu
        // created the key. The presence check does.
        EXPECT_TRUE(e.prefs().hasKey(k.name)) << k.name;
        EXPECT_EQ(key(k), v) << k.name;
    }
    EXPECT_TRUE(e.prefs().hasKey(keys::kMusic.name));
    EXPECT_TRUE(e.prefs().hasKey(keys::kSenstivity.name));
    EXPECT_FALSE(e.prefs().hasKey(keys::kBoughtGun[1].name)) << "only gun 0 is owned from the start";
    EXPECT_EQ(object("Menu/UnlockEverthing").getComponent<engine::Text>()->text, "0");
    EXPECT_EQ(object("Menu/Coins").getComponent<engine::Text>()->text, "0");
}

// A lock key of 0 still opens level 0: the value is the highest open level, not a count. Modes 1,
// 3 and 4 each have a lock key of their own, so each is selected in turn and given a frame to
// apply it.
TEST_F(UiManagerTest, FirstLaunchUnlocksOnlyLevelZeroOfEachMap) {
    openMenu();
    for (int mode : {1, 3, 4}) {
        setKey(keys::kMode, mode);
        e.step();
        EXPECT_EQ(unlockedLevels(), std::vector<int>{0}) << "mode " << mode;
    }
}

// Gun 0's key is the one value that is forced: a stored 0 becomes 1. Coins, mode and sensitivity
// hold values other than their defaults, so an unconditional write of the defaults would show.
TEST_F(UiManagerTest, GunZeroIsOwnedWhateverItsKeyHeldAndTheDefaultsDoNotOverwrite) {
    setKey(keys::kBoughtGun[0], 0);
    setKey(keys::kCoins, 1234);
    setKey(keys::kMode, 3);
    game::set(e.prefs(), keys::kSenstivity, 7.f);
    openMenu();
    EXPECT_EQ(key(keys::kBoughtGun[0]), 1);
    EXPECT_EQ(key(keys::kCoins), 1234);
    EXPECT_EQ(key(keys::kMode), 3);
    EXPECT_FLOAT_EQ(game::get(e.prefs(), keys::kSenstivity), 7.f);
}

// Two keys are involved whose names differ only in spelling. The text follows kUnlockeverything,
// while kUnlockEverthing is merely created with 0, so mixing them up would show 0 instead of 7.
TEST_F(UiManagerTest, UnlockEverythingTextShowsTheRewardedAdCount) {
    setKey(keys::kUnlockeverything, 7);
    openMenu();
    EXPECT_EQ(object("Menu/UnlockEverthing").getComponent<engine::Text>()->text, "7");
    EXPECT_EQ(key(keys::kUnlockEverthing), 0) << "the key is still created";
    setKey(keys::kUnlockeverything, 8);  // a rewarded ad watched in the menu
    e.step();
    EXPECT_EQ(object("Menu/UnlockEverthing").getComponent<engine::Text>()->text, "8");
}

// The lock key is held by pointer so that each case names the shared key object; `unlocked` lists
// the buttons that should be open, in ascending order.
struct LockCase {
    int mode;
    const game::IntKey* lockKey;
    int lock;
    std::vector<int> unlocked;
};

class UiManagerLockTest : public UiManagerTest, public testing::WithParamInterface<LockCase> {};

// The keys are set before the menu opens, so the locks must already be right after its first
// frame. A lock of 3 opens levels 0, 1, 2 and 3.
TEST_P(UiManagerLockTest, UnlocksLevelButtonsUpToTheModesLockKey) {
    const LockCase& c = GetParam();
    setKey(keys::kMode, c.mode);
    setKey(*c.lockKey, c.lock);
    openMenu();
    EXPECT_EQ(unlockedLevels(), c.unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UiManagerLockTest,
    testing::Values(LockCase{1, &keys::kLockSandCityLevel, 3, {0, 1, 2, 3}},
                    LockCase{3, &keys::kLockTunnelLevel, 2, {0, 1, 2}},
                    LockCase{4, &keys::kLockShipmentLevel, 0, {0}},
                    // The unlock key reaches 10 after level 9; beyond the
                    // last button the pass simply stops.
                    LockCase{1, &keys::kLockSandCityLevel, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                    LockCase{4, &keys::kLockShipmentLevel, 25, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

// Sand city's lock of 4 opens five levels and the tunnel's lock of 1 opens two, so the switch has
// to close levels 2 to 4 again and not just open new ones. Modes 2 and 0 have no lock key, so the
// tunnel's result stays, and level 2 refuses a press even though it was open in mode 1.
TEST_F(UiManagerTest, SwitchingModesReappliesTheLocksInOneFrameAndModesWithoutLevelsLeaveThem) {
    setKey(keys::kLockSandCityLevel, 4);
    setKey(keys::kLockTunnelLevel, 1);
    setKey(keys::kMode, 1);
    auto& ui = openMenu();
    EXPECT_EQ(unlockedLevels(), (std::vector<int>{0, 1, 2, 3, 4}));

    ui.Mode(3);
    EXPECT_EQ(key(keys::kMode), 3);
    e.step();
    EXPECT_EQ(unlockedLevels(), (std::vector<int>{0, 1}));

    for (int noLevels : {2, 0}) {
        ui.Mode(noLevels);
        e.step();
        EXPECT_EQ(unlockedLevels(), (std::vector<int>{0, 1})) << "mode " << noLevels;
    }
    EXPECT_FALSE(press("Menu/Levels/Level 2")) << "a locked level cannot be pressed";
}

// Pairs a mode with the key that should receive the pressed level number.
struct LevelButtonCase {
    int mode;
    const game::IntKey* levelKey;  // nullptr: the mode stores no level
};

class UiManagerLevelButtonTest : public UiManagerTest, public testing::WithParamInterface<LevelButtonCase> {};

TEST_P(UiManagerLevelButtonTest, StoresAndMarksInMapModesAndOpensTheGunPanelAfterOneSecondInEveryMode) {
    const LevelButtonCase& c = GetParam();
    setKey(keys::kMode, c.mode);
    // Raised to 10 so that level 4 is open whichever map the case selects.
    for (auto* k : {&keys::kLockSandCityLevel, &keys::kLockTunnelLevel, &keys::kLockShipmentLevel})
        setKey(*k, 10);
    openMenu();
    ASSERT_TRUE(press("Menu/Levels/Level 4"));
    // The comparison is by address: the key that belongs to the case must hold 4, and the other
    // two must read 0. With a null levelKey no address matches, so all three must read 0.
    for (auto* k : {&keys::kLevel, &keys::kTunnelLevel, &keys::kShipmentLevel})
        EXPECT_EQ(key(*k), k == c.levelKey ? 4 : 0) << k->name;
    for (int i = 0; i < layout.levels; ++i) EXPECT_EQ(chosen(i), c.levelKey && i == 4) << "level " << i;

    // The two steps bracket the delay: the panel is still closed at 0.95 s and open at 1.05 s.
    e.stepSeconds(0.95f);
    EXPECT_FALSE(object("Menu/GunPanel").ownActive());
    e.stepSeconds(0.1f);
    EXPECT_TRUE(object("Menu/GunPanel").ownActive());
}

INSTANTIATE_TEST_SUITE_P(Modes, UiManagerLevelButtonTest,
                         testing::Values(LevelButtonCase{0, nullptr}, LevelButtonCase{1, &keys::kLevel},
                                         LevelButtonCase{2, nullptr}, LevelButtonCase{3, &keys::kTunnelLevel},
                                         LevelButtonCase{4, &keys::kShipmentLevel}));

// Both presses come without a frame between them, so the press itself must clear the old marker
// and set the new one. The lock of 5 keeps levels 5 and 2 pressable.
TEST_F(UiManagerTest, PickingAnotherLevelMovesTheMarker) {
    setKey(keys::kMode, 1);
    setKey(keys::kLockSandCityLevel, 5);
    openMenu();
    ASSERT_TRUE(press("Menu/Levels/Level 5"));
    ASSERT_TRUE(press("Menu/Levels/Level 2"));
    for (int i = 0; i < layout.levels; ++i) EXPECT_EQ(chosen(i), i == 2) << "level " << i;
    EXPECT_EQ(key(keys::kLevel), 2);
}

// With buttons 0 to 10, the calls use the first number above the range and one below it; each adds
// one log line, hence two. Running on for 1.5 s shows that no delayed opening of the gun panel was
// started either.
TEST_F(UiManagerTest, ALevelOutsideTheButtonsDoesNothingButSayOnce) {
    setKey(keys::kMode, 1);
    auto& ui = openMenu();
    const auto before = e.log().lines().size();
    ui.SandCityLevelBtn(11);
    ui.SandCityLevelBtn(-1);
    EXPECT_EQ(e.log().lines().size(), before + 2);
    EXPECT_TRUE(e.log().contains("level button bound to level 11"));
    EXPECT_FALSE(e.prefs().hasKey(keys::kLevel.name));
    e.stepSeconds(1.5f);
    EXPECT_FALSE(object("Menu/GunPanel").ownActive());
}

TEST_F(UiManagerTest, SlidersStartAtTheSavedSettingsOrTheirDefaults) {
    auto& ui = openMenu();
    EXPECT_FLOAT_EQ(ui.MusicSlider->value, 0.5f) << "the scene's 0.8 gives way to the default";
    EXPECT_FLOAT_EQ(ui.SenstivitySlider->value, 3.f);
    EXPECT_FLOAT_EQ(game::get(e.prefs(), keys::kMusic), 0.5f);
    EXPECT_FLOAT_EQ(game::get(e.prefs(), keys::kSenstivity), 3.f);

    // The keys are changed with no extra frame before the menu is reopened, since a running menu
    // saves its own slider values each frame and would overwrite them.
    game::set(e.prefs(), keys::kMusic, 0.2f);
    game::set(e.prefs(), keys::kSenstivity, 8.5f);
    auto& again = openMenu();  // back from a mission
    EXPECT_FLOAT_EQ(again.MusicSlider->value, 0.2f);
    EXPECT_FLOAT_EQ(again.SenstivitySlider->value, 8.5f);
    EXPECT_FLOAT_EQ(game::get(e.prefs(), keys::kMusic), 0.2f) << "the player's choice survives the visit";
    // The music source has to take the saved volume on the menu's first frame, without the player
    // touching the slider.
    EXPECT_FLOAT_EQ(again.BgMusic->volume, 0.2f);
}

// One frame carries a slider move to its saved key, and the music slider also to the audio
// source's volume. The two sliders get different values so that a swap of keys would be noticed.
TEST_F(UiManagerTest, SlidersAreSavedEveryFrameAndDriveTheMenuMusic) {
    auto& ui = openMenu();
    ui.MusicSlider->setValue(0.25f);
    ui.SenstivitySlider->setValue(6.5f);
    e.step();
    EXPECT_FLOAT_EQ(game::get(e.prefs(), keys::kMusic), 0.25f);
    EXPECT_FLOAT_EQ(game::get(e.prefs(), keys::kSenstivity), 6.5f);
    EXPECT_FLOAT_EQ(ui.BgMusic->volume, 0.25f);
}

// The key is changed from outside, as a reward would do, with no call to the menu. Both texts in
// the list must follow, not just the first.
TEST_F(UiManagerTest, EveryCoinTextShowsAChangedBalanceInTheNextFrame) {
    openMenu();
    setKey(keys::kCoins, 4700);
    e.step();
    EXPECT_EQ(object("Menu/Coins").getComponent<engine::Text>()->text, "4700");
    EXPECT_EQ(object("Menu/Coins/Second").getComponent<engine::Text>()->text, "4700");
}

// A paused mission leaves the time scale at 0 and the cursor locked, and both belong to the
// engine, not the scene, so they outlast the scene change. The menu has to reset them itself, or
// its timed steps would never elapse.
TEST_F(UiManagerTest, EnteringFromAPausedMissionRunsAtNormalSpeedWithTheCursorFree) {
    e.clock().setTimeScale(0);
    e.app().setCursorLocked(true);
    openMenu();
    EXPECT_FLOAT_EQ(e.clock().timeScale(), 1.f);
    EXPECT_FALSE(e.app().cursorLocked());
}

TEST_F(UiManagerTest, PageButtonsOpenTheConfiguredAddressesAndExitQuits) {
    // The settings are added before the menu opens, so the addresses are in place when the page
    // operations look them up. The operations are called directly because the built menu has no
    // buttons for them.
    auto& settings = e.addSystem(std::make_unique<engine::Settings>());
    settings.loadText(
        R"({"privacyPolicyUrl": "https://privacy.example/", "moreGamesUrl": "file:///etc/passwd"})",
        "settings.json", game::settings::kAll, nullptr);
    auto& ui = openMenu();
    ui.Privacy();
    EXPECT_EQ(e.app().lastOpenedUrl(), "https://privacy.example/");
    ui.MoreGames();
    // The last opened address still being the privacy page shows that the second call opened
    // nothing; the log line shows that it was refused and not skipped in silence.
    EXPECT_EQ(e.app().lastOpenedUrl(), "https://privacy.example/") << "only web addresses are opened";
    EXPECT_TRUE(e.log().contains("refused to open 'file:///etc/passwd'"));
    EXPECT_FALSE(e.app().quitRequested());
    // Quitting is only a request on the application object, so the test can read it and carry on.
    ui.ExitBtn();
    EXPECT_TRUE(e.app().quitRequested());
}

}  // namespace
