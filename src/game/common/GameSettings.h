#pragma once
// Every setting of the game, declared once with its key in assets/settings.json, its default and
// its meaning. Components read them through engine::Settings::of(engine()).get(...).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Settings.h"

namespace engine {
class Engine;
}

namespace game::settings {

// Web pages, opened in the player's browser (http and https only).
inline constexpr engine::Setting<std::string_view> kPrivacyPolicyUrl{
    "privacyPolicyUrl", "https://deathmode.example/privacy-policy",
    "the privacy-policy page, from the consent panel and the main menu"};
inline constexpr engine::Setting<std::string_view> kMoreGamesUrl{
    "moreGamesUrl", "https://deathmode.example/games", "the store page that lists the maker's games"};

// The ad service. The unit identifiers are the production ones; with `isTest` the ad manager
// uses the service's own test units instead.
inline constexpr engine::Setting<std::string_view> kAdAppId{"ads.appId", "deathmode-app-0001",
                                                            "the game's app identifier at the ad service"};
inline constexpr engine::Setting<std::string_view> kAdBannerUnitId{
    "ads.bannerUnitId", "deathmode-banner-0001", "banner ad unit, shared by every banner slot"};
inline constexpr engine::Setting<std::string_view> kAdInterstitialUnitId{
    "ads.interstitialUnitId", "deathmode-interstitial-0001", "interstitial ad unit"};
inline constexpr engine::Setting<std::string_view> kAdRewardedUnitId{
    "ads.rewardedUnitId", "deathmode-rewarded-0001", "rewarded ad unit"};
inline constexpr engine::Setting<bool> kAdIsTest{"ads.isTest", false,
                                                 "true: request the ad service's test units, not production"};

// What the settings file is checked against.
inline constexpr std::array<engine::SettingInfo, 7> kAll{
    kPrivacyPolicyUrl,     kMoreGamesUrl,     kAdAppId,  kAdBannerUnitId,
    kAdInterstitialUnitId, kAdRewardedUnitId, kAdIsTest,
};

// Reads `file` (assets/settings.json) over the defaults into a Settings system added to `engine`.
// A missing file keeps every default; problems go to the engine's log and are returned.
std::vector<std::string> load(engine::Engine& engine, const std::filesystem::path& file);

}  // namespace game::settings
