#include "game/ads/AdsManager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/common/GameSettings.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "platform/adservice/AdService.h"
#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Settings.h"

namespace game {


namespace {

using adservice::BannerPosition;

// The banner slots in the order they are created, with their unit, size and place.
struct BannerSlot {
    adservice::BannerView AdsManager::*view;
    std::string AdsManager::*unit;
    bool large;  // largeBannerWidth by largeBannerHeight; else the standard banner
    BannerPosition position;
};
const std::array<BannerSlot, 9> kBannerSlots{{
    {&AdsManager::bannerViewSmart, &AdsManager::bannerTopL, false, BannerPosition::Top},
    {&AdsManager::bannerViewTopLeft, &AdsManager::bannerTopL, false, BannerPosition::TopLeft},
    {&AdsManager::bannerViewTopRight, &AdsManager::bannerTopR, false, BannerPosition::TopRight},
    {&AdsManager::bannerViewBottomLeft, &AdsManager::bannerBottomL, false, BannerPosition::BottomLeft},
    {&AdsManager::bannerViewBottomRight, &AdsManager::bannerBottomR, false, BannerPosition::BottomRight},
    {&AdsManager::bannerViewTopLeftLarge, &AdsManager::bannerTopL, true, BannerPosition::TopLeft},
    {&AdsManager::bannerViewTopRightLarge, &AdsManager::bannerTopR, true, BannerPosition::TopRight},
    {&AdsManager::bannerViewBottomLeftLarge, &AdsManager::bannerBottomL, true, BannerPosition::BottomLeft},
    {&AdsManager::bannerViewBottomRightLarge, &AdsManager::bannerBottomR, true, BannerPosition::BottomRight},
}};

// Reward rules. The main menu's reward buttons pay in the scene the game loads as its
// main menu, "Main Menu", and under the older name "MainMenu" too.
constexpr std::array<std::string_view, 2> kMainMenuScenes{"MainMenu", kMainMenuScene};
// Scenes where any rewarded ad pays coins.
constexpr std::array<std::string_view, 7> kCoinRewardScenes{
    "Scene", "LevelSelection1", "LevelSelection2", "LevelSelection3", "GamePlay", "GamePlay1", "GamePlay2"};
constexpr std::string_view kFreeCoinsTag = "freecoins";
constexpr std::string_view kUnlockEverythingTag = "unlockeverything";
constexpr int kRewardCoins = 100;
constexpr int kUnlockEverythingRewards = 20;  // after this many, the next one removes the ads

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

AdsManager* AdsManager::Instance(engine::Engine& engine) {
    if (AdsManager* live = engine.classInstance<AdsManager>()) return live;
    AdsManager* found = engine.findComponent<AdsManager>();
    if (!found) return nullptr;
    engine.setClassInstance(found);
    engine.keepAcrossScenes(found->object());
    return found;
}

bool AdsManager::isTheInstance() const {
    return engine().classInstance<AdsManager>() == this;
}

void AdsManager::describe(engine::FieldVisitor& v) {
    v.field("bannerTopL", bannerTopL);
    v.field("bannerTopR", bannerTopR);
    v.field("bannerBottomL", bannerBottomL);
    v.field("bannerBottomR", bannerBottomR);
    v.field("interstitialID", interstitialID);
    v.field("RewardedadUnitId", RewardedadUnitId);
    v.field("largeBannerWidth", largeBannerWidth);
    v.field("largeBannerHeight", largeBannerHeight);
    v.field("isTest", isTest);
}

void AdsManager::onCreate() {
    AdsManager* live = engine().classInstance<AdsManager>();
    if (!live) {
        engine().setClassInstance(this);
        engine().keepAcrossScenes(object());
    } else if (live != this) {
        engine().destroy(object());
    }
    if (consented()) initializeService();
}

void AdsManager::onStart() {
    // A second ad manager is on its way out at the end of this frame: it prepares no
    // ads of its own, whose events would find nobody left to handle them.
    if (!isTheInstance()) return;
    if (consented()) prepareAds();
}

// Waits for consent on a first launch; once the ads are prepared there is nothing to do.
void AdsManager::onUpdate() {
    if (adsPrepared_ || !isTheInstance() || !consented()) return;
    initializeService();
    prepareAds();
}

// The player's consent to the privacy policy comes before anything of the ad service.
bool AdsManager::consented() const {
    return get(engine().prefs(), keys::kPrivacy) == 1;
}

void AdsManager::initializeService() {
    if (adservice::AdService* ads = service())
        ads->initialize(engine::Settings::of(engine()).get(settings::kAdAppId));
}

void AdsManager::prepareAds() {
    adsPrepared_ = true;
    useAdUnits();
    InitilizePinnel();
    RequestInterstitial();
}

void AdsManager::useAdUnits() {
    const engine::Settings& configured = engine::Settings::of(engine());
    const bool test = isTest || configured.get(settings::kAdIsTest);
    const std::string banner =
        test ? std::string(adservice::kTestBannerUnit) : configured.get(settings::kAdBannerUnitId);
    bannerTopL = bannerTopR = bannerBottomL = bannerBottomR = banner;
    interstitialID = test ? std::string(adservice::kTestInterstitialUnit)
                          : configured.get(settings::kAdInterstitialUnitId);
    RewardedadUnitId =
        test ? std::string(adservice::kTestRewardedUnit) : configured.get(settings::kAdRewardedUnitId);
}

adservice::AdService* AdsManager::service() {
    adservice::AdService* ads = adservice::AdServiceSystem::find(engine());
    if (!ads && !toldNoService_) {
        toldNoService_ = true;
        engine().log().write("AdsManager: the engine has no ad service; no ads are shown");
    }
    return ads;
}

bool AdsManager::adsRemoved() const {
    return get(engine().prefs(), keys::kRemoveAD) != 0;
}

template <class... Args>
auto AdsManager::handler(void (AdsManager::*operation)(Args...)) {
    return [self = engine::Ref<AdsManager>(this), operation](Args... args) {
        if (AdsManager* manager = self.get()) (manager->*operation)(args...);
    };
}

void AdsManager::showBanner(adservice::BannerView& banner) {
    if (!adsRemoved()) banner.show();
}

void AdsManager::RequestInterstitial() {
    interstitial.loadAd(adservice::AdRequest{});
}

void AdsManager::ShowInterstitial() {
    if (!adsRemoved()) {
        if (interstitial.isLoaded()) interstitial.show();
        RequestInterstitial();
    }
    RequestInterstitial();
}

void AdsManager::GamePlayAds() {
    ShowInterstitial();
}

void AdsManager::MediationVorta() {
    if (adsRemoved()) return;
    if (interstitial.isLoaded()) interstitial.show();
    RequestInterstitial();
}

void AdsManager::DestroyInterstitial() {
    if (!adsRemoved()) interstitial.destroy();
}

void AdsManager::WatchAd() {
    if (!rewardedAd.isLoaded()) return;
    rewardButton_ = engine().eventSystem().selected();
    rewardedAd.show();
}

void AdsManager::InitilizePinnel() {
    adservice::AdService* ads = service();
    if (!ads) return;
    const adservice::AdSize large{largeBannerWidth, largeBannerHeight};
    for (const BannerSlot& slot : kBannerSlots) {
        adservice::BannerView& banner = this->*slot.view;
        banner = ads->createBanner(this->*slot.unit, slot.large ? large : adservice::AdSize::banner(),
                                   slot.position);
        banner.loadAd(adservice::AdRequest{});
        banner.hide();
    }
    interstitial = ads->createInterstitial(interstitialID);
    interstitial.loadAd(adservice::AdRequest{});
    rewardedAd = ads->createRewardedAd(RewardedadUnitId);
    rewardedAd.subscribe({
        .loaded = handler(&AdsManager::HandleRewardedAdLoaded),
        .opening = handler(&AdsManager::HandleRewardedAdOpening),
        .failedToShow = handler(&AdsManager::HandleRewardedAdFailedToShow),
        .userEarnedReward = handler(&AdsManager::HandleUserEarnedReward),
        .closed = handler(&AdsManager::HandleRewardedAdClosed),
    });
    rewardedAd.loadAd(adservice::AdRequest{});
}

void AdsManager::CreateAndLoadRewardedAd() {
    adservice::AdService* ads = service();
    if (!ads) return;
    rewardedAd = ads->createRewardedAd(RewardedadUnitId);
    // The replacement ads listen to three events only: their opening and failures
    // to show go unhandled.
    rewardedAd.subscribe({
        .loaded = handler(&AdsManager::HandleRewardedAdLoaded),
        .userEarnedReward = handler(&AdsManager::HandleUserEarnedReward),
        .closed = handler(&AdsManager::HandleRewardedAdClosed),
    });
    rewardedAd.loadAd(adservice::AdRequest{});
}

void AdsManager::HandleRewardedAdLoaded() {
    engine().log().write("HandleRewardedAdLoaded event received");
}

void AdsManager::HandleRewardedAdOpening() {
    engine().log().write("HandleRewardedAdOpening event received");
}

void AdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
    engine().log().write("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdsManager::HandleRewardedAdClosed() {
    engine().log().write("HandleRewardedAdClosed event received");
    rewardButton_ = nullptr;
    CreateAndLoadRewardedAd();
}

// The amount and type that the service reports are not used: the rules decide.
void AdsManager::HandleUserEarnedReward(const adservice::Reward&) {
    engine::Prefs& prefs = engine().prefs();
    const std::string& scene = engine().activeSceneName();
    if (isOneOf(scene, kMainMenuScenes)) {
        // The button that started the ad: the player may have pressed others since (the
        // selection follows every press), but the reward belongs to this one.
        if (const engine::SceneObject* selected = rewardButton_.get()) {
            if (selected->hasTag(kFreeCoinsTag)) {
                add(prefs, keys::kCoins, kRewardCoins);
            } else if (selected->hasTag(kUnlockEverythingTag)) {
                if (get(prefs, keys::kUnlockeverything) < kUnlockEverythingRewards)
                    add(prefs, keys::kUnlockeverything, 1);
                else
                    set(prefs, keys::kRemoveAD, 1);
            }
        }
    }
    if (isOneOf(scene, kCoinRewardScenes)) add(prefs, keys::kCoins, kRewardCoins);
}

}  // namespace game
