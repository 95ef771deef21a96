/*
 * Forwards every call of the public service to one shared core, which holds all the state; this
 * layer adds no checks, locking or state of its own. The three create methods differ only in the
 * format they ask the core for and in the handle type they wrap around the state it returns.
 */
#include "platform/adservice/AdService.h"

#include "platform/adservice/ServiceCore.h"

namespace adservice {

// The core keeps to the options given here, though fill and auto-close can be switched later
// through their setters.
AdService::AdService(AdServiceOptions options, engine::Random& random)
    : core_(std::make_shared<detail::Core>(options, random)) {}

AdService::~AdService() = default;

void AdService::initialize(std::string_view appId) {
    core_->initialize(appId);
}
bool AdService::isInitialized() const {
    return core_->isInitialized();
}
std::string AdService::appId() const {
    return core_->appId();
}

BannerView AdService::createBanner(std::string_view unitId, AdSize size, BannerPosition position) {
    return BannerView(core_->create(AdFormat::Banner, unitId, size, position));
}

InterstitialAd AdService::createInterstitial(std::string_view unitId) {
    // Only banners have a size and a position; the core's create takes both for every format, so
    // full-screen ads pass an empty size and Center as fillers.
    return InterstitialAd(core_->create(AdFormat::Interstitial, unitId, {}, BannerPosition::Center));
}

RewardedAd AdService::createRewardedAd(std::string_view unitId) {
    return RewardedAd(core_->create(AdFormat::Rewarded, unitId, {}, BannerPosition::Center));
}

void AdService::advance(float seconds) {
    core_->advance(seconds);
}
void AdService::deliverEvents() {
    core_->deliverEvents();
}
double AdService::now() const {
    return core_->now();
}

void AdService::setFill(bool fill) {
    core_->setFill(fill);
}
bool AdService::fill() const {
    return core_->fill();
}
bool AdService::isShowingAd() const {
    return core_->isShowingAd();
}
void AdService::adsOnScreen(std::vector<AdOnScreen>& out) const {
    core_->adsOnScreen(out);
}
bool AdService::closeShowingAd() {
    return core_->closeShowingAd();
}
void AdService::setAutoClose(bool autoClose) {
    core_->setAutoClose(autoClose);
}
float AdService::closableAfter() const {
    return core_->closableAfter();
}

AdRecord AdService::record() const {
    return core_->record();
}
std::thread::id AdService::serviceThreadId() const {
    return core_->serviceThreadId();
}

}  // namespace adservice
