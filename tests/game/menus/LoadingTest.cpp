// The start-up scene: consent on the first launch only, then the progress-bar load of the menu.
#include <gtest/gtest.h>

#include "game/common/GameSettings.h"
#include "game/menus/MenuFixture.h"
#include "platform/engine/Settings.h"
#include "support/LoadSteps.h"

namespace {
using namespace menus_test;
namespace keys = game::keys;

// Plays the start-up scene from its first step to the main menu, with the stored privacy value
// deciding the way. launch loads the scene and steps once, so the Loading component has already
// chosen its panel when a test looks. A stored value, a load step or settings must therefore be in
// place before launch is called. Without consent the load operation stays empty until Accept is
// pressed; with it the load has begun by the time launch returns, and stepUntilScene carries it to
// the menu.
class LoadingTest : public MenuTest {
  protected:
    game::Loading& launch() {
        e.loadScene("Start-up");
        e.step();
        auto* loading = e.findComponent<game::Loading>();
        EXPECT_NE(loading, nullptr);
        return *loading;
    }
};

TEST_F(LoadingTest, FirstLaunchAsksForConsentAndLoadsNothingUntilAccepted) {
    auto& loading = launch();
    // Asked apart from the value, to tell a stored 0 from a key that was never written.
    EXPECT_TRUE(e.prefs().hasKey(keys::kPrivacy.name));
    EXPECT_EQ(key(keys::kPrivacy), 0);
    EXPECT_TRUE(object("Loading/PrivacyPanel").ownActive());
    EXPECT_FALSE(object("Loading/LoadingScreen").ownActive());
    EXPECT_EQ(e.app().targetFrameRate(), 60);
    // Two idle seconds show that no timer starts the load behind the consent panel.
    e.stepSeconds(2);
    EXPECT_FALSE(loading.Loadingoperation);
    EXPECT_EQ(e.activeSceneName(), "Start-up");

    ASSERT_TRUE(press("Loading/PrivacyPanel/Accept"));
    EXPECT_EQ(key(keys::kPrivacy), 1);
    EXPECT_FALSE(object("Loading/PrivacyPanel").ownActive());
    EXPECT_TRUE(object("Loading/LoadingScreen").ownActive());
    // No step is made between the press and this check, so accepting has to start the load itself.
    ASSERT_TRUE(loading.Loadingoperation);
    stepUntilScene(game::kMainMenuScene);
    EXPECT_EQ(e.activeSceneName(), game::kMainMenuScene);
}

TEST_F(LoadingTest, LaterLaunchesGoStraightToTheLoadingScreen) {
    setKey(keys::kPrivacy, 1);
    auto& loading = launch();
    EXPECT_FALSE(object("Loading/PrivacyPanel").ownActive());
    EXPECT_TRUE(object("Loading/LoadingScreen").ownActive());
    ASSERT_TRUE(loading.Loadingoperation);
    EXPECT_EQ(loading.Loadingoperation->sceneName(), game::kMainMenuScene);
    stepUntilScene(game::kMainMenuScene);
    EXPECT_EQ(e.activeSceneName(), game::kMainMenuScene);
}

// Only 1 is consent: a damaged or edited save with any other value asks again rather than
// leaving the player on a screen with neither panel nor loading screen.
TEST_F(LoadingTest, AnyValueButOneAsksForConsentAgain) {
    for (int stored : {2, -1}) {
        SCOPED_TRACE(stored);
        // On the second pass the save holds the 1 from the first Accept and the menu is the active
        // scene, so the value is overwritten before the start-up scene is loaded again.
        setKey(keys::kPrivacy, stored);
        auto& loading = launch();
        EXPECT_TRUE(object("Loading/PrivacyPanel").ownActive());
        EXPECT_FALSE(loading.Loadingoperation);
        ASSERT_TRUE(press("Loading/PrivacyPanel/Accept"));
        EXPECT_EQ(key(keys::kPrivacy), 1);
        ASSERT_TRUE(loading.Loadingoperation);
        stepUntilScene(game::kMainMenuScene);
        EXPECT_EQ(e.activeSceneName(), game::kMainMenuScene);
    }
}

TEST_F(LoadingTest, TheProgressBarFollowsTheLoadUntilItIsDone) {
    // A preparation as heavy as the build: the first frame of the load ends at 0.45.
    e.addSystem(std::make_unique<test::HalfwayLoadStep>());
    setKey(keys::kPrivacy, 1);
    auto& loading = launch();
    e.step();
    // The load stands at 0.45 and the bar at 0.5, which fits a bar that is full at 0.9: 0.45 / 0.9
    // = 0.5.
    EXPECT_FLOAT_EQ(loading.fillimage->fillAmount, 0.5f);
    EXPECT_EQ(loading.progrestext->text, "50%");

    stepUntilScene(game::kMainMenuScene);
    EXPECT_EQ(e.activeSceneName(), game::kMainMenuScene);
}

TEST_F(LoadingTest, PrivacyButtonOpensThePolicyAndChangesNothing) {
    auto& settings = e.addSystem(std::make_unique<engine::Settings>());
    // Loaded before launch, so the address opened below must come from these settings and not from
    // the built-in default.
    settings.loadText(R"({"privacyPolicyUrl": "https://privacy.example/policy"})", "settings.json",
                      game::settings::kAll, nullptr);
    launch();
    ASSERT_TRUE(press("Loading/PrivacyPanel/Privacy"));
    EXPECT_EQ(e.app().lastOpenedUrl(), "https://privacy.example/policy");
    // Reading the policy is not consent: the value stays 0 and the panel stays up.
    EXPECT_EQ(key(keys::kPrivacy), 0);
    EXPECT_TRUE(object("Loading/PrivacyPanel").ownActive());
    EXPECT_FALSE(object("Loading/LoadingScreen").ownActive());
}

TEST_F(LoadingTest, WithoutSettingsThePolicyIsTheBuiltInAddress) {
    auto& loading = launch();
    loading.Privacy();
    // Compared with the constant itself, so a new default address needs no change here.
    EXPECT_EQ(e.app().lastOpenedUrl(), game::settings::kPrivacyPolicyUrl.defaultValue);
}

}  // namespace
