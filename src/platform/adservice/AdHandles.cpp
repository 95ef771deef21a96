/*
 * Forwards calls on ad handles to the service core that does the work. A handle shares its ad's
 * state, and the state refers to the core weakly, so handles may outlive the service. Calls that
 * need the core then do nothing or give a fallback answer, while plain data such as id, size and
 * position is still read from the state.
 */
#include "platform/adservice/AdHandles.h"

#include "platform/adservice/ServiceCore.h"

namespace adservice {

namespace {
// The service behind a handle, or nullptr for none or once the service has gone.
std::shared_ptr<detail::Core> coreOf(const std::shared_ptr<detail::AdState>& state) {
    // The returned pointer keeps the core alive for the length of the caller's call.
    return state ? state->core.lock() : nullptr;
}
}  // namespace

int AdHandle::id() const {
    return state_ ? state_->id : 0;
}

std::string AdHandle::unitId() const {
    return state_ ? state_->unitId : std::string();
}

bool AdHandle::isLoaded() const {
    auto core = coreOf(state_);
    return core && core->isLoaded(*state_);
}

bool AdHandle::isDestroyed() const {
    auto core = coreOf(state_);
    // An empty handle, or one whose service is gone, counts as destroyed.
    return !core || core->isDestroyed(*state_);
}

void AdHandle::loadAd(const AdRequest&) {
    // The simulated network serves every request alike, whatever it asks for.
    if (auto core = coreOf(state_)) core->load(state_);
}

void AdHandle::destroy() {
    if (auto core = coreOf(state_)) core->destroy(*state_);
}

void BannerView::show() {
    if (auto core = coreOf(state_)) core->setBannerVisible(*state_, true);
}

void BannerView::hide() {
    if (auto core = coreOf(state_)) core->setBannerVisible(*state_, false);
}

bool BannerView::isVisible() const {
    auto core = coreOf(state_);
    return core && core->isVisible(*state_);
}

AdSize BannerView::size() const {
    return state_ ? state_->size : AdSize{};
}

BannerPosition BannerView::position() const {
    return state_ ? state_->position : BannerPosition::Top;
}

void InterstitialAd::show() {
    if (auto core = coreOf(state_)) core->showFullScreen(state_);
}

void RewardedAd::subscribe(RewardedAdEvents events) {
    // Replaces the whole earlier set of callbacks and needs no live core; on an empty handle the
    // events are dropped.
    if (state_) state_->events = std::move(events);
}

void RewardedAd::show() {
    if (auto core = coreOf(state_)) core->showFullScreen(state_);
}

}  // namespace adservice
