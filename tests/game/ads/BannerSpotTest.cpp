// A banner shows where the scene asks for one while that place is up, and goes with it.
#include "AdsFixture.h"
#include "game/ads/BannerSpot.h"

namespace {
using adstest::AdsFixture;

// Loads a small menu scene whose panel carries a banner spot, then reads the ad manager's banner
// views to see what the spot did. Each test calls startUp before openMenu, and a frame is stepped
// after every change before its effect is checked.
class BannerSpotTest : public AdsFixture {
  protected:
    // "Menu" with a panel (active or not) carrying a banner spot for `slot`.
    void openMenu(const std::string& slot, bool panelActive) {
        // Captured by value, so the factory keeps its own copy of the slot for when the engine
        // runs it.
        e.registerScene("Menu", [slot, panelActive](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Menu");
            auto& panel = scene->createRoot("Panel");
            panel.setActive(panelActive);
            panel.addComponent<game::BannerSpot>().slot = slot;
            scene->createRoot("Elsewhere");
            return scene;
        });
        e.loadScene("Menu");
        e.step();
    }
    // Looked up afresh on each call and dereferenced unchecked, so use it only while "Menu" is the
    // active scene.
    engine::SceneObject& panel() { return *e.activeScene()->findByPath("Panel"); }
};

TEST_F(BannerSpotTest, ShowsItsSlotWhileUpAndHidesItWhenHiddenOrLeft) {
    startUp();
    openMenu("BottomLeft", true);
    EXPECT_TRUE(manager()->bannerViewBottomLeft.isVisible());
    EXPECT_FALSE(manager()->bannerViewSmart.isVisible());

    panel().setActive(false);
    e.step();
    EXPECT_FALSE(manager()->bannerViewBottomLeft.isVisible());
    panel().setActive(true);
    e.step();
    EXPECT_TRUE(manager()->bannerViewBottomLeft.isVisible());

    // "Play" has no banner spot, so the hiding must come from leaving "Menu".
    e.registerScene("Play",
                    [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Play"); });
    e.loadScene("Play");
    e.step();
    EXPECT_FALSE(manager()->bannerViewBottomLeft.isVisible()) << "the banner stayed after the scene";
}

TEST_F(BannerSpotTest, ShowsNothingWithAdsRemovedOrForASlotThatDoesNotExist) {
    startUp();
    e.prefs().setInt("RemoveAD", 1);
    openMenu("Smart", true);
    EXPECT_FALSE(manager()->bannerViewSmart.isVisible());

    // Cleared so that removed ads cannot be why "Middle" shows nothing.
    e.prefs().setInt("RemoveAD", 0);
    openMenu("Middle", true);
    EXPECT_EQ(logged("BannerSpot 'Panel': no banner slot 'Middle' (the ad manager has no ShowBannerMiddle)"),
              1);
}

}  // namespace
