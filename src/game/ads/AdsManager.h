#pragma once
// The one ad manager of the game. It lives on a scene object of the start-up scene
// that survives every scene change, so the ads it prepared serve every later scene.
//
// Creation: the first ad manager becomes `Instance` and keeps its object across
//   scenes; a later one (a scene with an ad manager loaded again) destroys its own
//   object. Every one initialises the ad service with the game's app identifier.
// Start (the instance only): picks the production or test ad units, creates and
//   loads all ads (`InitilizePinnel`), then loads the interstitial a second time.
// Consent first: nothing of the ad service runs, neither the initialisation nor
//   any request, until "Privacy" holds 1. A first launch starts the ads in the frame
//   after the consent panel's accept button; later launches start them as above.
// Buttons of the scenes call the operations below; apart from `showAds`, no game
//   code does. "RemoveAD" other than 0 keeps banners and the interstitial from
//   showing; rewarded ads are never affected.
// Rewarded-ad events arrive on the main thread, at the start of a frame (see
//   adservice::AdServiceSystem); `HandleUserEarnedReward` pays the reward rules.
//
// Without an ad service in the engine every operation does nothing (one log line).
#include <string>

#include "platform/adservice/AdHandles.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace adservice {
class AdService;
}

namespace game {

class AdsManager : public engine::Component {
  public:
    // The live ad manager of `engine`: the stored one, else the first found among the active
    // objects of its loaded scenes (then kept across scenes); nullptr if there is none.
    static AdsManager* Instance(engine::Engine& engine);

    // Ads of the service.
    adservice::RewardedAd rewardedAd;  // replaced by a new one after each close
    adservice::InterstitialAd interstitial;
    adservice::BannerView bannerViewSmart;
    adservice::BannerView bannerViewTopLeft;
    adservice::BannerView bannerViewTopRight;
    adservice::BannerView bannerViewBottomLeft;
    adservice::BannerView bannerViewBottomRight;
    adservice::BannerView bannerViewTopLeftLarge;
    adservice::BannerView bannerViewTopRightLarge;
    adservice::BannerView bannerViewBottomLeftLarge;
    adservice::BannerView bannerViewBottomRightLarge;

    // Scene fields. The unit identifiers are overwritten at start from the settings.
    std::string bannerTopL;
    std::string bannerTopR;
    std::string bannerBottomL;
    std::string bannerBottomR;
    std::string interstitialID;
    std::string RewardedadUnitId;
    int largeBannerWidth = 280;  // the service's size units
    int largeBannerHeight = 250;
    bool isTest = false;  // true: the service's test units (so does the "ads.isTest" setting)

    void describe(engine::FieldVisitor& v) override;

    // Banners: show unless "RemoveAD" is set; hide always.
    void ShowBannerSmart() { showBanner(bannerViewSmart); }
    void ShowBannerTopLeft() { showBanner(bannerViewTopLeft); }
    void ShowBannerTopRight() { showBanner(bannerViewTopRight); }
    void ShowBannerBottomLeft() { showBanner(bannerViewBottomLeft); }
    void ShowBannerBottomRight() { showBanner(bannerViewBottomRight); }
    void ShowBannerTopLeftLarge() { showBanner(bannerViewTopLeftLarge); }
    void ShowBannerTopRightLarge() { showBanner(bannerViewTopRightLarge); }
    void ShowBannerBottomLeftLarge() { showBanner(bannerViewBottomLeftLarge); }
    void ShowBannerBottomRightLarge() { showBanner(bannerViewBottomRightLarge); }
    void HideBannerSmart() { bannerViewSmart.hide(); }
    void HideBannerTopLeft() { bannerViewTopLeft.hide(); }
    void HideBannerTopRight() { bannerViewTopRight.hide(); }
    void HideBannerBottomLeft() { bannerViewBottomLeft.hide(); }
    void HideBannerBottomRight() { bannerViewBottomRight.hide(); }
    void HideBannerTopLeftLarge() { bannerViewTopLeftLarge.hide(); }
    void HideBannerTopRightLarge() { bannerViewTopRightLarge.hide(); }
    void HideBannerBottomLeftLarge() { bannerViewBottomLeftLarge.hide(); }
    void HideBannerBottomRightLarge() { bannerViewBottomRightLarge.hide(); }

    // The interstitial. After DestroyInterstitial nothing makes a new one, and
    // showing or loading it does nothing.
    void RequestInterstitial();
    void ShowInterstitial();  // shows it if loaded, then loads it twice ("RemoveAD": once, no show)
    void GamePlayAds();       // the same as ShowInterstitial
    void MediationVorta();    // shows it if loaded, then loads it once; nothing with "RemoveAD"
    void DestroyInterstitial();

    // Rewarded ads.
    void WatchAd();  // shows the rewarded ad if it is loaded; its reward follows the button pressed
    void InitilizePinnel();
    void CreateAndLoadRewardedAd();

    // Rewarded-ad events.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const adservice::Reward& reward);

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    bool consented() const;
    void initializeService();
    void prepareAds();
    adservice::AdService* service();
    bool adsRemoved() const;
    void showBanner(adservice::BannerView& banner);
    void useAdUnits();
    // A handler for a service event that reaches this manager only while it lives.
    template <class... Args>
    auto handler(void (AdsManager::*operation)(Args...));

    bool isTheInstance() const;
    bool toldNoService_ = false;
    bool adsPrepared_ = false;  // the ads were created and requested (once consent was given)
    // The button whose press put the rewarded ad up: the reward rules read its tag, whatever
    // is selected by the time the reward arrives.
    engine::Ref<engine::SceneObject> rewardButton_;
};

}  // namespace game
