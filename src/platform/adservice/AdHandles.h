#pragma once
// Handles to the ads of the service. A handle is a cheap value: copies refer to
// the same ad, a default-constructed handle refers to none, and every operation
// on none, on a destroyed ad or after the service has gone does nothing.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/adservice/AdTypes.h"

namespace adservice {

namespace detail {
struct AdState;
}

class AdHandle {
  public:
    explicit operator bool() const { return state_ != nullptr; }
    int id() const;  // 0 for none
    std::string unitId() const;
    bool isLoaded() const;
    bool isDestroyed() const;  // true for none
    void loadAd(const AdRequest& request);
    void destroy();

  protected:
    AdHandle() = default;
    explicit AdHandle(std::shared_ptr<detail::AdState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::AdState> state_;
};

class BannerView : public AdHandle {
  public:
    BannerView() = default;
    // A new banner is visible: it appears as soon as it has loaded.
    void show();
    void hide();
    bool isVisible() const;
    AdSize size() const;
    BannerPosition position() const;

  private:
    friend class AdService;
    using AdHandle::AdHandle;
};

class InterstitialAd : public AdHandle {
  public:
    InterstitialAd() = default;
    // Puts the ad up if it is loaded; the load is used up by the show.
    void show();

  private:
    friend class AdService;
    using AdHandle::AdHandle;
};

// The events of a rewarded ad. An empty function is an event nobody listens to.
struct RewardedAdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void(const Reward& reward)> userEarnedReward;
    std::function<void()> closed;
};

class RewardedAd : public AdHandle {
  public:
    RewardedAd() = default;
    // Replaces the subscriptions; they are called on the thread that delivers events.
    void subscribe(RewardedAdEvents events);
    // Puts the ad up if it is loaded; otherwise raises failed-to-show.
    void show();

  private:
    friend class AdService;
    using AdHandle::AdHandle;
};

}  // namespace adservice
