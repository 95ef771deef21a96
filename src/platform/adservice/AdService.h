#pragma once
// A simulated ad network with a real one's life cycle and threading, so that the
// game's ad rules run for real without a network.
//
// Life cycle: initialise with the app identifier; create ads (AdHandles.h), load
// them (the outcome arrives `loadLatency` seconds later and may fail), show them.
// A shown interstitial or rewarded ad stays up until the viewer closes it, which
// the ad allows once it has been up `closableAfter` seconds; a rewarded ad pays
// only when it was watched to its end (`adLength` seconds), so one closed before
// then pays nothing. At most one full-screen ad is up at a time.
//
// Threading: the service works and raises its events on its own thread, as real
// ones do. The events are queued; deliverEvents() hands them to the subscribers
// on the calling (main) thread, because the game's handlers touch main-thread
// state. Every other call is made from the main thread.
//
// Time: the service's clock is moved on by advance(), which the game calls once
// per frame with the unscaled frame time (ads play on while the game is frozen).
// advance() returns once the service thread has done everything that has fallen
// due, so a run with the same seed and frame times repeats exactly. Where there are no
// threads (a browser's page), advance() does that work itself, in the same order.
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/adservice/AdHandles.h"
#include "platform/adservice/AdRecord.h"
#include "platform/adservice/AdTypes.h"

namespace engine {
class Random;
}

namespace adservice {

namespace detail {
class Core;
}

struct AdServiceOptions {
    float loadLatency = 1.f;  // seconds from a load request to its outcome, >= 0
    float failureRate = 0.f;  // share of loads that fail with a network error, 0 to 1
    bool fill = true;         // false: every load ends in "No fill"
    float adLength = 5.f;     // seconds a full-screen ad runs; a rewarded ad pays when watched that long
    bool autoClose = false;   // the headless viewer: close each full-screen ad once it has run its length
    float closableAfter = 0.f;  // seconds a full-screen ad is up before the viewer may close it, >= 0
    bool serviceThread = true;  // false: the service's work runs in advance(), on the calling thread
};

class AdService {
  public:
    // `random` draws the load failures (only while failureRate > 0); it must outlive the service.
    AdService(AdServiceOptions options, engine::Random& random);
    ~AdService();  // stops the service thread; handles still held do nothing from then on
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    void initialize(std::string_view appId);
    bool isInitialized() const;
    std::string appId() const;

    BannerView createBanner(std::string_view unitId, AdSize size, BannerPosition position);
    InterstitialAd createInterstitial(std::string_view unitId);
    RewardedAd createRewardedAd(std::string_view unitId);

    // Moves the service clock on and waits until the service thread has raised
    // every event due by then. Main thread, once per frame.
    void advance(float seconds);
    // Runs the queued events' handlers on this thread, in the order raised.
    void deliverEvents();
    double now() const;

    // The viewer and the scenario driver.
    void setFill(bool fill);
    bool fill() const;
    bool isShowingAd() const;
    // What a viewer sees: the visible loaded banners in creation order, then the
    // full-screen ad if one is up. Replaces the contents of `out`.
    void adsOnScreen(std::vector<AdOnScreen>& out) const;
    // The viewer closes the full-screen ad that is up (at the next advance);
    // false when none is up or the ad does not allow closing yet.
    bool closeShowingAd();
    // Whether the viewer closes each full-screen ad by itself once it has run its
    // length (the headless viewer), or a person closes it.
    void setAutoClose(bool autoClose);
    // Seconds a full-screen ad is up before the viewer may close it.
    float closableAfter() const;

    AdRecord record() const;
    std::thread::id serviceThreadId() const;

  private:
    std::shared_ptr<detail::Core> core_;
};

}  // namespace adservice
