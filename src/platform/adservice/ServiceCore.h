#pragma once
// Inside the ad service: the state of every ad, the timeline of work the service
// thread carries out, the queue of events waiting for the main thread, and the
// record. One mutex guards all of it; the handlers of an ad are touched only on
// the main thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/adservice/AdHandles.h"
#include "platform/adservice/AdRecord.h"
#include "platform/adservice/AdService.h"

namespace adservice::detail {

class Core;

struct AdState {
    // Set at creation, then read-only.
    int id = 0;
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdSize size;
    BannerPosition position = BannerPosition::Top;
    std::weak_ptr<Core> core;

    // Guarded by the core's mutex.
    bool loaded = false;
    bool destroyed = false;
    bool visible = true;   // banners
    bool showing = false;  // full-screen ads
    bool watchedToEnd = false;
    double shownAt = 0;               // service time the full-screen ad went up
    std::uint64_t showingSerial = 0;  // tells one showing of the ad from the next

    // Main thread only.
    RewardedAdEvents events;
};

class Core : public std::enable_shared_from_this<Core> {
  public:
    Core(AdServiceOptions options, engine::Random& random);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void initialize(std::string_view appId);
    bool isInitialized() const;
    std::string appId() const;
    std::shared_ptr<AdState> create(AdFormat format, std::string_view unitId, AdSize size,
                                    BannerPosition position);

    using AdPtr = std::shared_ptr<AdState>;
    void load(const AdPtr& ad);
    bool isLoaded(const AdState& ad) const;
    bool isVisible(const AdState& ad) const;
    bool isDestroyed(const AdState& ad) const;
    void setBannerVisible(AdState& ad, bool visible);
    void showFullScreen(const AdPtr& ad);
    void destroy(AdState& ad);

    void advance(double seconds);
    void deliverEvents();
    double now() const;

    void setFill(bool fill);
    bool fill() const;
    bool isShowingAd() const;
    void adsOnScreen(std::vector<AdOnScreen>& out) const;
    bool closeShowingAd();
    void setAutoClose(bool autoClose);
    float closableAfter() const { return options_.closableAfter; }

    AdRecord record() const;
    std::thread::id serviceThreadId() const;

  private:
    using Work = std::function<void()>;  // runs on the service thread, mutex held
    struct QueuedEvent {
        std::weak_ptr<AdState> ad;
        AdEvent event;
        std::string message;
        Reward reward;
    };

    void run();
    // Carries out everything that has fallen due, in order; mutex held.
    void runDueWork();
    // Runs `work` on the ad on the service thread, `delay` seconds from now, unless
    // the ad's last handle has gone by then.
    void postFor(const AdPtr& ad, double delay, std::function<void(const AdPtr&)> work);
    void note(RecordKind kind, const AdState* ad, std::string detail = {});
    void raise(const AdPtr& ad, AdEvent event, std::string message = {});
    void completeLoad(const AdPtr& ad, bool networkFailure);
    void endOfAd(const AdPtr& ad, std::uint64_t serial);
    void closeNow(const AdPtr& ad);
    bool closable(const AdState& ad) const;

    const AdServiceOptions options_;
    engine::Random& random_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the service thread: time has moved on, or stop
    std::condition_variable caughtUp_;  // advance(): the service thread is done
    std::thread thread_;
    std::thread::id threadId_;
    bool stop_ = false;
    std::uint64_t advancesAsked_ = 0;
    std::uint64_t advancesDone_ = 0;

    double now_ = 0;
    std::uint64_t nextWorkOrder_ = 0;
    std::map<std::pair<double, std::uint64_t>, Work> timeline_;  // (due, order): ties in posting order

    bool fill_ = true;
    bool autoClose_ = false;
    std::string appId_;
    bool initialized_ = false;
    int nextAdId_ = 1;
    std::weak_ptr<AdState> showing_;
    std::vector<std::weak_ptr<AdState>> banners_;  // every banner created, for what is on screen
    std::vector<QueuedEvent> outbox_;
    std::vector<RecordEntry> record_;
};

}  // namespace adservice::detail
