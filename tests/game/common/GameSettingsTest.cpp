// The settings file that ships with the game, read against the game's declarations.
#include <gtest/gtest.h>

#include "game/common/GameSettings.h"
#include "platform/engine/Engine.h"

namespace {
namespace settings = game::settings;

// Loads the shipped settings into a quiet engine and reads them back through the declared keys,
// then checks the declarations' own default addresses without an engine.
TEST(GameSettingsTest, TheShippedFileIsCleanAndItsAddressesAreWebPages) {
    engine::Engine e({.quietLog = true});
    const auto problems =
        settings::load(e, std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets/settings.json");
    // The message after << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const engine::Settings& s = engine::Settings::of(e);
    for (const auto* page : {&settings::kPrivacyPolicyUrl, &settings::kMoreGamesUrl})
        EXPECT_TRUE(engine::Application::isWebAddress(s.get(*page))) << page->key;
    for (const auto* unit : {&settings::kAdAppId, &settings::kAdBannerUnitId,
                             &settings::kAdInterstitialUnitId, &settings::kAdRewardedUnitId})
        EXPECT_FALSE(s.get(*unit).empty()) << unit->key;
    EXPECT_FALSE(s.get(settings::kAdIsTest)) << "the shipped game asks for production ads";
}

TEST(GameSettingsTest, TheBuiltInDefaultsAreWebPagesToo) {
    // These come from the declarations themselves, so a bad default shows up even while the
    // shipped file overrides it.
    for (const auto* page : {&settings::kPrivacyPolicyUrl, &settings::kMoreGamesUrl})
        EXPECT_TRUE(engine::Application::isWebAddress(page->defaultValue)) << page->key;
}

}  // namespace
