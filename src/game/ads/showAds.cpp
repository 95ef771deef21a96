/*
 * Passes each enabling on to the ad manager; without one, nothing happens.
 */
#include "game/ads/showAds.h"

#include "game/ads/AdsManager.h"

namespace game {

void showAds::onEnable() {
    if (AdsManager* ads = AdsManager::Instance(engine())) ads->ShowInterstitial();
}

}  // namespace game
