/*
 * Makes the ad components known to the engine's component registry under fixed names, and gives
 * AdsManager a table of named operations, so that a scene button can reach a method by its text
 * name.
 */
#include "game/ads/AdComponents.h"

#include "game/ads/AdsManager.h"
#include "game/ads/BannerSpot.h"
#include "game/ads/showAds.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

// Ad event handlers such as HandleUserEarnedReward are not listed: AdsManager subscribes them
// itself when it creates a rewarded ad.
void registerAdComponents(engine::ComponentRegistry& registry) {
    // The strings are what scene buttons bind to, so they must keep their exact spelling,
    // "InitilizePinnel" included. Renaming a C++ method only needs the pointer beside its string
    // changed.
    registry.add<AdsManager>("AdsManager")
        .op("ShowBannerSmart", &AdsManager::ShowBannerSmart)
        .op("ShowBannerTopLeft", &AdsManager::ShowBannerTopLeft)
        .op("ShowBannerTopRight", &AdsManager::ShowBannerTopRight)
        .op("ShowBannerBottomLeft", &AdsManager::ShowBannerBottomLeft)
        .op("ShowBannerBottomRight", &AdsManager::ShowBannerBottomRight)
        .op("ShowBannerTopLeftLarge", &AdsManager::ShowBannerTopLeftLarge)
        .op("ShowBannerTopRightLarge", &AdsManager::ShowBannerTopRightLarge)
        .op("ShowBannerBottomLeftLarge", &AdsManager::ShowBannerBottomLeftLarge)
        .op("ShowBannerBottomRightLarge", &AdsManager::ShowBannerBottomRightLarge)
        .op("HideBannerSmart", &AdsManager::HideBannerSmart)
        .op("HideBannerTopLeft", &AdsManager::HideBannerTopLeft)
        .op("HideBannerTopRight", &AdsManager::HideBannerTopRight)
        .op("HideBannerBottomLeft", &AdsManager::HideBannerBottomLeft)
        .op("HideBannerBottomRight", &AdsManager::HideBannerBottomRight)
        .op("HideBannerTopLeftLarge", &AdsManager::HideBannerTopLeftLarge)
        .op("HideBannerTopRightLarge", &AdsManager::HideBannerTopRightLarge)
        .op("HideBannerBottomLeftLarge", &AdsManager::HideBannerBottomLeftLarge)
        .op("HideBannerBottomRightLarge", &AdsManager::HideBannerBottomRightLarge)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("GamePlayAds", &AdsManager::GamePlayAds)
        .op("MediationVorta", &AdsManager::MediationVorta)
        .op("DestroyInterstitial", &AdsManager::DestroyInterstitial)
        .op("WatchAd", &AdsManager::WatchAd)
        .op("InitilizePinnel", &AdsManager::InitilizePinnel)
        .op("CreateAndLoadRewardedAd", &AdsManager::CreateAndLoadRewardedAd);
    // This component and the next are registered by name alone, with no operations for a button to
    // bind.
    registry.add<showAds>("showAds");
    registry.add<BannerSpot>("BannerSpot");
}

}  // namespace game
