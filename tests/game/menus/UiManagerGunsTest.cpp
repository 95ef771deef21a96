// The gun panel: owned guns, showing a gun, buying it, the watch-ad button, and confirming it,
// which loads the gameplay scene behind the progress bar or, in team deathmatch, after 9 s.
#include <gtest/gtest.h>


#include "game/menus/MenuFixture.h"
#include "support/LoadSteps.h"

namespace {
using namespace menus_test;
namespace keys = game::keys;

// The helpers read an object's own flags, not whether its parents are active, so buy, play and
// highlight states can be checked while the panel is still closed. Presses go through the event
// system and need the panel open first.
class UiManagerGunsTest : public MenuTest {
  protected:
    SceneObject& buyButton(int gun) { return object("Menu/GunPanel/Buy " + std::to_string(gun)); }
    SceneObject& playButton(int gun) { return object("Menu/GunPanel/Play " + std::to_string(gun)); }
    bool buyShown(int gun) { return buyButton(gun).ownActive(); }
    bool buyEnabled(int gun) { return buyButton(gun).getComponent<engine::Button>()->interactable; }
    bool playEnabled(int gun) { return playButton(gun).getComponent<engine::Button>()->interactable; }
    bool watchAdShown() { return object("Menu/GunPanel/WatchAd").ownActive(); }
    bool show(int gun) { return press("Menu/GunPanel/Select gun " + std::to_string(gun)); }
    bool buy(int gun) { return press("Menu/GunPanel/Buy " + std::to_string(gun)); }
    bool play(int gun) { return press("Menu/GunPanel/Play " + std::to_string(gun)); }
    bool highlighted(int gun) {
        return object("Menu/GunPanel/Select gun " + std::to_string(gun)).child(1)->ownActive();
    }
    // Opens the panel directly, which skips the level button and its one-second wait.
    void openGunPanel() { object("Menu/GunPanel").setActive(true); }
};

// The panel is never opened here: the starting state has to be right before the player sees it.
// The highlight moves to gun 2 at start, although the scene marks gun 0, while the models are left
// alone until a gun is shown.
TEST_F(UiManagerGunsTest, OpensOnGunTwoWithEveryBuyButtonHiddenAndEverySelectButtonEnabled) {
    auto& ui = openMenu();
    EXPECT_EQ(ui.currentGunsNumber, 2);
    for (int i = 0; i < static_cast<int>(layout.prices.size()); ++i) {
        EXPECT_FALSE(buyShown(i)) << "gun " << i;
        EXPECT_TRUE(playEnabled(i)) << "gun " << i;
        EXPECT_EQ(highlighted(i), i == 2) << "gun " << i;
    }
    EXPECT_TRUE(object("Menu/GunPanel/Gun 0").ownActive()) << "the models stay as the scene has them";
}

TEST_F(UiManagerGunsTest, ConfirmingWithoutShowingAGunPlaysGunTwo) {
    setKey(keys::kMode, 1);
    // Stored beforehand so that the final 2 must have been written by the confirmation and cannot
    // be an old or default value.
    setKey(keys::kGunSelect, 5);
    openMenu();
    openGunPanel();
    ASSERT_TRUE(play(4)) << "any select button acts on the gun shown";
    EXPECT_EQ(key(keys::kGunSelect), 2);
}

// One balance against one price. `bought` also serves as the expected state of the buy button
// before the purchase and of the select button after it.
struct BuyCase {
    int coins;
    int price;
    bool bought;
    int coinsAfter;
};

class UiManagerBuyTest : public UiManagerGunsTest, public testing::WithParamInterface<BuyCase> {};

// Showing an unowned gun reveals its buy button with the price and disables its select button;
// buying swaps the two. With 7000 coins and a price of 5000 the balance becomes 2000 and the owned
// key 1, while with 4900 nothing changes.
TEST_P(UiManagerBuyTest, BuysTheShownGunWhenTheBalanceCoversItsPrice) {
    const BuyCase& c = GetParam();
    // Has to happen before openMenu, because the price is copied into the scene when the menu is
    // built.
    layout.prices[5] = c.price;
    setKey(keys::kCoins, c.coins);
    openMenu();
    openGunPanel();
    ASSERT_TRUE(show(5));
    e.step();
    EXPECT_TRUE(buyShown(5));
    EXPECT_EQ(buyEnabled(5), c.bought);
    EXPECT_EQ(buyButton(5).child(0)->getComponent<engine::Text>()->text, std::to_string(c.price));
    EXPECT_FALSE(playEnabled(5));

    // Calling the operation directly bypasses the button, so the 4900 case shows that the purchase
    // itself checks the balance and does not lean on the button being disabled.
    e.findComponent<game::UiManager>()->BuyVehicle();  // also when the button could not be pressed
    EXPECT_EQ(key(keys::kCoins), c.coinsAfter);
    EXPECT_EQ(key(keys::kBoughtGun[5]), c.bought ? 1 : 0);
    EXPECT_EQ(buyShown(5), !c.bought);
    EXPECT_EQ(playEnabled(5), c.bought);
    // The saved keys and the buttons change within the call, but the coin text is refreshed by the
    // menu's frame, so one step is needed before reading it.
    e.step();
    EXPECT_EQ(object("Menu/Coins").getComponent<engine::Text>()->text, std::to_string(c.coinsAfter));
}

INSTANTIATE_TEST_SUITE_P(Balances, UiManagerBuyTest,
                         testing::Values(BuyCase{4900, 5000, false, 4900},
                                         // A purchase that would leave 0 coins leaves 1.
                                         BuyCase{5000, 5000, true, 1}, BuyCase{7000, 5000, true, 2000},
                                         BuyCase{12000, 12000, true, 1}, BuyCase{20000, 8000, true, 12000}));

// The 9000 coins would cover the 5000 price, so ownership alone is what stops the sale. The
// operation is called directly because the buy button is hidden.
TEST_F(UiManagerGunsTest, AnOwnedGunIsNotSoldAgain) {
    setKey(keys::kCoins, 9000);
    setKey(keys::kBoughtGun[4], 1);
    auto& ui = openMenu();
    openGunPanel();
    ASSERT_TRUE(show(4));
    EXPECT_FALSE(buyShown(4));
    EXPECT_TRUE(playEnabled(4));
    ui.BuyVehicle();
    EXPECT_EQ(key(keys::kCoins), 9000);
}

// Guns 1 and 2 count as owned without a saved key, so the test looks at the key's presence as well
// as at the buttons. The loop ends with gun 2 shown, which makes it the gun that the final
// BuyVehicle call refuses to sell.
TEST_F(UiManagerGunsTest, FreeGunsOneAndTwoNeedNoPurchaseAndStoreNothing) {
    setKey(keys::kCoins, 9000);
    openMenu();
    openGunPanel();
    for (int gun : {1, 2}) {
        ASSERT_TRUE(show(gun));
        EXPECT_TRUE(object("Menu/GunPanel/Gun " + std::to_string(gun)).ownActive());
        EXPECT_FALSE(object("Menu/GunPanel/Gun 0").ownActive());
        EXPECT_TRUE(highlighted(gun));
        EXPECT_FALSE(buyShown(gun)) << "gun " << gun;
        EXPECT_TRUE(playEnabled(gun)) << "gun " << gun;
        EXPECT_FALSE(e.prefs().hasKey(keys::kBoughtGun[gun].name)) << "gun " << gun;
    }
    e.findComponent<game::UiManager>()->BuyVehicle();
    EXPECT_EQ(key(keys::kCoins), 9000);
}

// The watch-ad button offers an ad for the shown gun exactly while that gun is not owned.
TEST_F(UiManagerGunsTest, WatchAdButtonShowsOnlyForAGunNotOwned) {
    setKey(keys::kCoins, 6000);
    setKey(keys::kBoughtGun[6], 1);
    openMenu();
    openGunPanel();
    ASSERT_TRUE(show(5));
    EXPECT_TRUE(watchAdShown());
    ASSERT_TRUE(show(1));
    EXPECT_FALSE(watchAdShown()) << "gun 1 is free, so owned";
    // Gun 5 is shown again so that the watch-ad button is on before the switch to gun 6; otherwise
    // its being hidden would prove nothing about that gun.
    ASSERT_TRUE(show(5));
    ASSERT_TRUE(show(6));
    EXPECT_FALSE(watchAdShown()) << "gun 6 is owned";
    ASSERT_TRUE(show(0));
    EXPECT_FALSE(watchAdShown());

    ASSERT_TRUE(show(5));
    // The balance of 6000 covers the 5000 price. No frame is run before the check, so the purchase
    // itself has to hide the ad button.
    ASSERT_TRUE(buy(5));
    EXPECT_EQ(key(keys::kBoughtGun[5]), 1);
    EXPECT_FALSE(watchAdShown()) << "bought: nothing left to watch an ad for";
    ASSERT_TRUE(show(5));
    EXPECT_FALSE(watchAdShown());
}

// Ownership must come from the saved key, because the second openMenu builds a new menu that
// shares nothing with the first. The balance goes from 5500 to 500 and stays there.
TEST_F(UiManagerGunsTest, BoughtGunsAreOwnedAtTheNextVisit) {
    setKey(keys::kCoins, 5500);
    openMenu();
    openGunPanel();
    ASSERT_TRUE(show(3));
    ASSERT_TRUE(buy(3));
    openMenu();  // the menu again, as after a mission
    openGunPanel();
    ASSERT_TRUE(show(3));
    EXPECT_FALSE(buyShown(3));
    EXPECT_TRUE(playEnabled(3));
    EXPECT_EQ(key(keys::kCoins), 500);
}

// Seven prices give guns 0 to 6, so 7 is the first number outside the list. The call must add
// exactly one log line and leave the current gun and its highlight unchanged.
TEST_F(UiManagerGunsTest, AGunOutsideTheListDoesNothingButSayOnce) {
    auto& ui = openMenu();
    const auto before = e.log().lines().size();
    ui.GunSelection(static_cast<int>(layout.prices.size()));
    EXPECT_EQ(e.log().lines().size(), before + 1);
    EXPECT_TRUE(e.log().contains("selection button bound to gun 7"));
    EXPECT_EQ(ui.currentGunsNumber, 2);
    EXPECT_TRUE(highlighted(2));
}

TEST_F(UiManagerGunsTest, MissionModesLoadBehindTheProgressBarAtOnce) {
    // The load takes two lock-step frames, so the menu is still up when its progress text is read.
    e.addSystem(std::make_unique<test::HalfwayLoadStep>());
    e.registerScene(std::string(game::kDeathMode1Scene), [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>(std::string(game::kDeathMode1Scene));
        scene->createRoot("Mission");
        return scene;
    });
    // Each round loads the menu again from the mission scene the last round ended in, so the
    // controller is fetched anew and the panels start hidden.
    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        setKey(keys::kMode, mode);
        auto& ui = openMenu();
        openGunPanel();
        ASSERT_TRUE(show(1));
        ASSERT_TRUE(play(1));
        EXPECT_EQ(key(keys::kGunSelect), 1);
        EXPECT_TRUE(object("Menu/LoadingScreen").ownActive());
        EXPECT_FALSE(object("Menu/TdmLoadingPanel").ownActive());
        // The operation must exist straight after the press, before any frame has run: mission
        // modes do not wait.
        ASSERT_TRUE(ui.Loadingoperation);
        e.step();
        // The text is read after one step, while the load is still running; once the scene changes
        // the menu's objects are gone. Only the percent sign is checked, so the test does not
        // depend on the exact progress.
        EXPECT_EQ(object("Menu/LoadingScreen/Percent").getComponent<engine::Text>()->text.back(), '%');
        stepUntilScene(game::kDeathMode1Scene);
        EXPECT_EQ(e.activeSceneName(), game::kDeathMode1Scene);
    }
}

// The wait is bracketed from both sides: after 8.9 s the menu must still be active, and 0.2 s
// later, at 9.1 s, the gameplay scene must be. The empty operation right after the press shows
// that loading has not begun.
TEST_F(UiManagerGunsTest, TeamDeathmatchWaitsNineSecondsOnItsPanelThenLoadsWithoutAProgressBar) {
    setKey(keys::kMode, 0);
    auto& ui = openMenu();
    openGunPanel();
    ASSERT_TRUE(play(2));
    EXPECT_TRUE(object("Menu/TdmLoadingPanel").ownActive());
    EXPECT_FALSE(object("Menu/LoadingScreen").ownActive());
    EXPECT_FALSE(ui.Loadingoperation);
    e.stepSeconds(8.9f);
    EXPECT_EQ(e.activeSceneName(), game::kMainMenuScene);
    EXPECT_FALSE(object("Menu/LoadingScreen").ownActive());
    e.stepSeconds(0.2f);
    EXPECT_EQ(e.activeSceneName(), game::kDeathMode1Scene);
}

}  // namespace
