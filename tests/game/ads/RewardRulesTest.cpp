// What a rewarded ad pays: by the active scene, the tag of the button that started it
// and the unlock-everything count.
#include <ostream>
#include <string>

#include "AdsFixture.h"

namespace {
using adstest::AdsFixture;

struct RewardCase {
    const char* name;
    const char* scene;
    const char* tag;  // of the button that started the ad
    bool pressed;     // false: the ad was started with no button pressed (nothing selected)
    int unlockBefore;
    int coins;  // paid
    int unlockAfter;
    int removeAd;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardRules : public AdsFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardRules, PayWhatTheSceneAndTheButtonEarn) {
    const RewardCase& c = GetParam();
    startUp();
    e.prefs().setInt("Coins", 50);
    e.prefs().setInt("unlockeverything", c.unlockBefore);
    engine::Button& button = sceneWithRewardButton(c.scene, c.tag);
    if (c.pressed) {
        ASSERT_TRUE(e.eventSystem().press(button));
    } else {
        e.eventSystem().setSelected(nullptr);
        manager()->WatchAd();
    }
    e.stepSeconds(adstest::kAdLength + 0.1f);

    ASSERT_EQ(logged("HandleRewardedAdClosed event received"), 1) << "the ad was not watched";
    EXPECT_EQ(key("Coins"), 50 + c.coins);
    EXPECT_EQ(key("unlockeverything"), c.unlockAfter);
    EXPECT_EQ(key("RemoveAD"), c.removeAd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardRules,
    ::testing::Values(
        // The main menu, under the name the game loads it by and the older one.
        RewardCase{"FreeCoinsInMainMenu", "Main Menu", "freecoins", true, 0, 100, 0, 0},
        RewardCase{"FreeCoinsInOldMainMenuName", "MainMenu", "freecoins", true, 0, 100, 0, 0},
        RewardCase{"UnlockCountsUp", "Main Menu", "unlockeverything", true, 0, 0, 1, 0},
        RewardCase{"NineteenthBecomesTwenty", "Main Menu", "unlockeverything", true, 19, 0, 20, 0},
        RewardCase{"AtTwentyAdsGo", "MainMenu", "unlockeverything", true, 20, 0, 20, 1},
        RewardCase{"AboveTwentyAdsGo", "Main Menu", "unlockeverything", true, 25, 0, 25, 1},
        RewardCase{"NothingSelected", "Main Menu", "freecoins", false, 3, 0, 3, 0},
        RewardCase{"OtherTag", "Main Menu", "Untagged", true, 3, 0, 3, 0},
        RewardCase{"TagCaseMatters", "Main Menu", "FreeCoins", true, 0, 0, 0, 0},
        RewardCase{"SceneNameCaseMatters", "main menu", "freecoins", true, 0, 0, 0, 0},
        // Scenes where any reward pays coins, whatever is selected.
        RewardCase{"GamePlayWithTag", "GamePlay", "freecoins", true, 0, 100, 0, 0},
        RewardCase{"GamePlayUnlockTag", "GamePlay", "unlockeverything", true, 20, 100, 20, 0},
        RewardCase{"GamePlayNothingSelected", "GamePlay", "Untagged", false, 0, 100, 0, 0},
        RewardCase{"LevelSelection2", "LevelSelection2", "Untagged", true, 0, 100, 0, 0},
        RewardCase{"SceneScene", "Scene", "Untagged", true, 0, 100, 0, 0},
        // The gameplay scene pays nothing.
        RewardCase{"DeathMode1", "DeathMode 1", "freecoins", true, 0, 0, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdsFixture, TheTwentiethUnlockRewardCountsAndTheNextRemovesAdsForGood) {
    startUp();
    e.prefs().setInt("unlockeverything", 19);
    engine::Button& button = sceneWithRewardButton("Main Menu", "unlockeverything");
    watch(button);
    EXPECT_EQ(key("unlockeverything"), 20);
    EXPECT_EQ(key("RemoveAD"), 0);

    e.stepSeconds(adstest::kLatency + 0.1f);  // the replacement rewarded ad loads
    watch(button);
    EXPECT_EQ(key("unlockeverything"), 20);
    EXPECT_EQ(key("RemoveAD"), 1);
    EXPECT_EQ(logged("HandleRewardedAdClosed event received"), 2);

    manager()->ShowBannerSmart();
    EXPECT_FALSE(manager()->bannerViewSmart.isVisible());
}

// The reward belongs to the button that put the ad up. While the ad runs the buttons behind it
// take no press; and should the selection move anyway, the reward still follows the starter.
class RewardFollowsTheStarter : public AdsFixture {
  protected:
    // "Main Menu" with the free-coins and REMOVE ADS reward buttons and a mode button.
    void openMenu() {
        e.registerScene("Main Menu", [](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Main Menu");
            for (const char* name : {"FreeCoins", "RemoveAds", "Mode 1"}) {
                auto& o = scene->createRoot(name);
                o.addComponent<engine::Button>();
            }
            scene->findByPath("FreeCoins")->setTag("freecoins");
            scene->findByPath("RemoveAds")->setTag("unlockeverything");
            return scene;
        });
        e.loadScene("Main Menu");
        e.step();
        for (const char* name : {"FreeCoins", "RemoveAds"})
            button(name).onClick.push_back({&manager()->object(), "AdsManager", "WatchAd"});
    }
    engine::Button& button(const char* name) { return *e.findObject(name)->getComponent<engine::Button>(); }
};

TEST_F(RewardFollowsTheStarter, FreeCoinsThenAModeButtonPaysTheCoins) {
    startUp();
    openMenu();
    ASSERT_TRUE(e.eventSystem().press(button("FreeCoins")));
    e.stepSeconds(1);
    ASSERT_TRUE(service->isShowingAd());
    EXPECT_FALSE(e.eventSystem().press(button("Mode 1")));  // behind the ad
    EXPECT_EQ(e.eventSystem().selected(), &button("FreeCoins").object());
    e.stepSeconds(adstest::kAdLength);
    EXPECT_EQ(key("Coins"), 100);
}

TEST_F(RewardFollowsTheStarter, FreeCoinsThenRemoveAdsPaysTheCoinsAndCountsNothing) {
    startUp();
    openMenu();
    ASSERT_TRUE(e.eventSystem().press(button("FreeCoins")));
    e.stepSeconds(1);
    EXPECT_FALSE(e.eventSystem().press(button("RemoveAds")));
    e.eventSystem().setSelected(&button("RemoveAds").object());  // a selection moved by other means
    e.stepSeconds(adstest::kAdLength);
    EXPECT_EQ(key("Coins"), 100);
    EXPECT_EQ(key("unlockeverything"), 0);

    // The next ad, started by REMOVE ADS, counts toward the ad-free mode.
    e.stepSeconds(adstest::kLatency + 0.1f);
    ASSERT_TRUE(e.eventSystem().press(button("RemoveAds")));
    e.stepSeconds(adstest::kAdLength + 0.1f);
    EXPECT_EQ(key("unlockeverything"), 1);
    EXPECT_EQ(key("Coins"), 100);
}

TEST_F(AdsFixture, AnAdClosedBeforeItsEndPaysNothing) {
    startUp();
    engine::Button& button = sceneWithRewardButton("GamePlay", "freecoins");
    ASSERT_TRUE(e.eventSystem().press(button));
    e.stepSeconds(2.f);
    ASSERT_TRUE(service->closeShowingAd());
    e.stepFrames(2);
    EXPECT_EQ(logged("HandleRewardedAdClosed event received"), 1);
    EXPECT_EQ(key("Coins"), 0);
}

}  // namespace
