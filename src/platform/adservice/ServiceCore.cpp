/*
 * Plays the part of an ad network on a clock that moves only when advance() is called. Loads,
 * shows and closes post work to a timeline; advance() runs what has fallen due, on the service
 * thread or, without one, on the caller. That work queues events in the outbox, and
 * deliverEvents() later calls the handlers with the mutex released. The private helpers expect the
 * mutex to be held already, since it is not recursive.
 */
#include "platform/adservice/ServiceCore.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Random.h"

namespace adservice::detail {

namespace {
constexpr std::string_view kNoFill = "No fill";
constexpr std::string_view kNetworkError = "Network error";
constexpr std::string_view kNotReady = "The ad is not ready";
constexpr std::string_view kAnotherAdShowing = "Another ad is already showing";

std::string bannerDetail(const AdState& ad) {
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d ", ad.size.width, ad.size.height);
    return size + std::string(positionName(ad.position));
}
}  // namespace

Core::Core(AdServiceOptions options, engine::Random& random)
    : options_(options), random_(random), fill_(options.fill), autoClose_(options.autoClose) {
    // Held until threadId_ is set: run() starts by taking the same mutex, so no work can compare
    // its thread with an unset id.
    std::lock_guard lock(mutex_);
    if (!options_.serviceThread) return;  // no service thread: its id stays "no thread"
    thread_ = std::thread([this] { run(); });
    threadId_ = thread_.get_id();
}

Core::~Core() {
    if (!thread_.joinable()) return;
    {
        // Set under the mutex so that the thread cannot miss it between testing its wait condition
        // and falling asleep. Work still on the timeline is dropped, not run.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Core::runDueWork() {
    // Work may post more work due at once (a close at the end of an ad); it runs in this pass.
    while (!timeline_.empty() && timeline_.begin()->first.first <= now_) {
        // The entry leaves the map before it runs. What the work posts is keyed from now_, not
        // from its own due time: in a step from 9 to 15, work due at 12 that posts with no delay
        // gets 15 and runs after an entry due at 13.
        auto node = timeline_.extract(timeline_.begin());
        node.mapped()();
    }
}

// The service thread: it sleeps until advance() moves the clock on, then carries
// out everything that has fallen due, in order, and reports back.
void Core::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || advancesDone_ != advancesAsked_; });
        if (stop_) return;
        const std::uint64_t asked = advancesAsked_;
        runDueWork();
        advancesDone_ = asked;
        caughtUp_.notify_all();
    }
}

void Core::advance(double seconds) {
    std::unique_lock lock(mutex_);
    now_ += std::max(0.0, seconds);
    // Nothing due: no need to wake the service thread this frame.
    if (timeline_.empty() || timeline_.begin()->first.first > now_) return;
    if (!thread_.joinable()) {
        runDueWork();
        return;
    }
    // The caller sleeps until the service thread has finished this ticket, so a deliverEvents()
    // call right after advance() finds the events that the step raised.
    const std::uint64_t ticket = ++advancesAsked_;
    wake_.notify_one();
    caughtUp_.wait(lock, [&] { return advancesDone_ >= ticket; });
}

double Core::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void Core::postFor(const AdPtr& ad, double delay, std::function<void(const AdPtr&)> work) {
    // The running number breaks ties: two pieces posted at time 10 with a delay of 2 get keys such
    // as (12, 7) and (12, 8) and run in that order. A negative delay counts as none.
    timeline_.emplace(std::pair{now_ + std::max(0.0, delay), nextWorkOrder_++},
                      [weak = std::weak_ptr<AdState>(ad), work = std::move(work)] {
                          if (AdPtr target = weak.lock()) work(target);
                      });
}

void Core::note(RecordKind kind, const AdState* ad, std::string detail) {
    RecordEntry entry;
    entry.kind = kind;
    if (ad) {
        entry.format = ad->format;
        entry.adId = ad->id;
        entry.unitId = ad->unitId;
    }
    entry.detail = std::move(detail);
    entry.time = now_;
    // Without a service thread threadId_ is the default id, which matches no running thread, so
    // this is false.
    entry.onServiceThread = std::this_thread::get_id() == threadId_;
    record_.push_back(std::move(entry));
}

void Core::raise(const AdPtr& ad, AdEvent event, std::string message) {
    note(RecordKind::EventRaised, ad.get(), message);
    record_.back().event = event;
    outbox_.push_back({ad, event, std::move(message), Reward{}});
}

void Core::initialize(std::string_view appId) {
    std::lock_guard lock(mutex_);
    appId_ = appId;
    initialized_ = true;
    note(RecordKind::Initialized, nullptr, appId_);
}

bool Core::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

std::string Core::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

std::shared_ptr<AdState> Core::create(AdFormat format, std::string_view unitId, AdSize size,
                                      BannerPosition position) {
    auto ad = std::make_shared<AdState>();
    ad->format = format;
    ad->unitId = unitId;
    ad->size = size;
    ad->position = position;
    ad->core = weak_from_this();
    std::lock_guard lock(mutex_);
    ad->id = nextAdId_++;
    if (format == AdFormat::Banner) {
        // Banners whose last handle is gone are cleared out at each banner creation, so the list
        // does not grow with every banner ever made.
        std::erase_if(banners_, [](const std::weak_ptr<AdState>& b) { return b.expired(); });
        banners_.push_back(ad);
    }
    note(RecordKind::Created, ad.get(), format == AdFormat::Banner ? bannerDetail(*ad) : std::string());
    return ad;
}

// Whether a load fails on the network is drawn when it is asked for, on the main
// thread, so that the game's one seeded generator decides it.
void Core::load(const AdPtr& ad) {
    std::lock_guard lock(mutex_);
    if (ad->destroyed) return;
    note(RecordKind::LoadRequested, ad.get());
    const float rate = options_.failureRate;
    // A rate of 0 or less, or of 1 or more, is settled without a draw and leaves the generator's
    // sequence untouched. At 0.25 a draw of 0.1 fails and 0.6 does not.
    const bool networkFailure = rate > 0.f && (rate >= 1.f || random_.value() < rate);
    postFor(ad, options_.loadLatency,
            [this, networkFailure](const AdPtr& a) { completeLoad(a, networkFailure); });
}

void Core::completeLoad(const AdPtr& ad, bool networkFailure) {
    if (ad->destroyed) return;
    // fill_ is read when the load completes, so a setFill() made while it was pending decides it.
    // No fill wins over a network failure drawn earlier.
    std::string_view failure = !fill_ ? kNoFill : networkFailure ? kNetworkError : std::string_view();
    if (!failure.empty()) {
        // A failed load leaves an ad that was already loaded as it was.
        note(RecordKind::LoadFailed, ad.get(), std::string(failure));
        if (ad->format == AdFormat::Rewarded) raise(ad, AdEvent::FailedToLoad, std::string(failure));
        return;
    }
    ad->loaded = true;
    note(RecordKind::Loaded, ad.get());
    if (ad->format == AdFormat::Rewarded) raise(ad, AdEvent::Loaded);
}

bool Core::isLoaded(const AdState& ad) const {
    std::lock_guard lock(mutex_);
    return ad.loaded && !ad.destroyed;
}

bool Core::isVisible(const AdState& ad) const {
    std::lock_guard lock(mutex_);
    return ad.visible && !ad.destroyed;
}

bool Core::isDestroyed(const AdState& ad) const {
    std::lock_guard lock(mutex_);
    return ad.destroyed;
}

void Core::setBannerVisible(AdState& ad, bool visible) {
    std::lock_guard lock(mutex_);
    if (ad.destroyed) return;
    ad.visible = visible;
    note(visible ? RecordKind::Shown : RecordKind::Hidden, &ad);
}

void Core::showFullScreen(const AdPtr& ad) {
    std::lock_guard lock(mutex_);
    if (ad->destroyed) return;
    const bool rewarded = ad->format == AdFormat::Rewarded;
    std::string_view refusal = !showing_.expired() ? kAnotherAdShowing : !ad->loaded ? kNotReady : "";
    if (!refusal.empty()) {
        // The refusal goes through the timeline, so the handler never runs inside the show call;
        // it hears from deliverEvents() after the next advance(). Other formats are refused
        // silently.
        if (rewarded)
            postFor(ad, 0, [this, message = std::string(refusal)](const AdPtr& a) {
                raise(a, AdEvent::FailedToShow, message);
            });
        return;
    }
    ad->loaded = false;  // the show uses the load up
    ad->showing = true;
    ad->watchedToEnd = false;
    // The end posted below carries this number. If showing 1 is closed early and the ad is loaded
    // and shown again as 2, the first end still falls due, but endOfAd() sees 1 against 2 and
    // leaves the new showing alone.
    const std::uint64_t serial = ++ad->showingSerial;
    ad->shownAt = now_;
    showing_ = ad;
    note(RecordKind::Shown, ad.get());
    // Posted before the end of the ad, so that with a length of 0 the opening still comes first.
    if (rewarded) postFor(ad, 0, [this](const AdPtr& a) { raise(a, AdEvent::Opening); });
    postFor(ad, options_.adLength, [this, serial](const AdPtr& a) { endOfAd(a, serial); });
}

void Core::endOfAd(const AdPtr& ad, std::uint64_t serial) {
    if (!ad->showing || ad->showingSerial != serial) return;
    ad->watchedToEnd = true;
    note(RecordKind::WatchedToEnd, ad.get());
    // Otherwise the ad stays up with watchedToEnd set until closeShowingAd() is called, and the
    // reward is raised at that close.
    if (autoClose_) closeNow(ad);
}

void Core::closeNow(const AdPtr& ad) {
    // Two close requests made before the next advance() both post work; the second stops here, so
    // the reward is raised once.
    if (!ad->showing) return;
    ad->showing = false;
    if (showing_.lock() == ad) showing_.reset();
    const bool rewarded = ad->format == AdFormat::Rewarded;
    // The reward comes before the close, as a viewer sees it: the video ends, then the ad goes.
    if (rewarded && ad->watchedToEnd) raise(ad, AdEvent::UserEarnedReward);
    note(RecordKind::Closed, ad.get(), ad->watchedToEnd ? "watched to its end" : "closed early");
    if (rewarded) raise(ad, AdEvent::Closed);
}

void Core::destroy(AdState& ad) {
    std::lock_guard lock(mutex_);
    if (ad.destroyed) return;
    ad.destroyed = true;
    ad.loaded = false;
    ad.visible = false;
    if (ad.showing) {
        // With the flag cleared, the end still on the timeline does nothing when it falls due.
        ad.showing = false;
        showing_.reset();
    }
    note(RecordKind::Destroyed, &ad);
}

void Core::deliverEvents() {
    std::vector<QueuedEvent> events;
    {
        std::lock_guard lock(mutex_);
        // Taken out in one swap so that the handlers run unlocked: they may load or show ads,
        // which takes the mutex again. Events raised meanwhile wait for the next call.
        events.swap(outbox_);
    }
    for (const QueuedEvent& queued : events) {
        AdPtr ad = queued.ad.lock();
        if (!ad) continue;  // the game dropped the ad; nobody is listening any more
        // A copy, since a handler may subscribe the ad anew while it runs.
        const RewardedAdEvents handlers = ad->events;
        switch (queued.event) {
            case AdEvent::Loaded:
                if (handlers.loaded) handlers.loaded();
                break;
            case AdEvent::FailedToLoad:
                if (handlers.failedToLoad) handlers.failedToLoad(queued.message);
                break;
            case AdEvent::Opening:
                if (handlers.opening) handlers.opening();
                break;
            case AdEvent::FailedToShow:
                if (handlers.failedToShow) handlers.failedToShow(queued.message);
                break;
            case AdEvent::UserEarnedReward:
                if (handlers.userEarnedReward) handlers.userEarnedReward(queued.reward);
                break;
            case AdEvent::Closed:
                if (handlers.closed) handlers.closed();
                break;
        }
    }
}

void Core::setFill(bool fill) {
    std::lock_guard lock(mutex_);
    fill_ = fill;
}

bool Core::fill() const {
    std::lock_guard lock(mutex_);
    return fill_;
}

bool Core::isShowingAd() const {
    std::lock_guard lock(mutex_);
    return !showing_.expired();
}

void Core::adsOnScreen(std::vector<AdOnScreen>& out) const {
    out.clear();
    std::lock_guard lock(mutex_);
    for (const auto& weak : banners_)
        if (AdPtr banner = weak.lock(); banner && banner->visible && banner->loaded && !banner->destroyed)
            out.push_back({.format = AdFormat::Banner, .size = banner->size, .position = banner->position});
    if (AdPtr up = showing_.lock())
        out.push_back({.format = up->format,
                       .secondsUp = now_ - up->shownAt,
                       .secondsLength = options_.adLength,
                       .watchedToEnd = up->watchedToEnd,
                       .closable = closable(*up)});
}

bool Core::closable(const AdState& ad) const {
    // With closableAfter at 5, an ad put up at 10 can be closed from 15 on, that moment included;
    // a negative setting allows it at once.
    return ad.showing && now_ - ad.shownAt >= std::max(0.0, double(options_.closableAfter));
}

void Core::setAutoClose(bool autoClose) {
    std::lock_guard lock(mutex_);
    autoClose_ = autoClose;
}

bool Core::closeShowingAd() {
    std::lock_guard lock(mutex_);
    AdPtr up = showing_.lock();
    if (!up || !closable(*up)) return false;
    // The close is only posted here and runs at the next advance(). Being due now, it goes ahead
    // of a later end: asked for at 29.9, it beats an end due at 30 even if the next step reaches
    // 31, and the ad counts as closed early.
    postFor(up, 0, [this, serial = up->showingSerial](const AdPtr& a) {
        if (a->showingSerial == serial) closeNow(a);
    });
    return true;
}

AdRecord Core::record() const {
    std::lock_guard lock(mutex_);
    return AdRecord(record_);
}

std::thread::id Core::serviceThreadId() const {
    return threadId_;
}

}  // namespace adservice::detail
