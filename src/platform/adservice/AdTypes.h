#pragma once
// The vocabulary of the ad service: formats, banner sizes and positions, requests,
// rewards, and the test ad units that the service publishes.
#include <string>
#include <string_view>
#include <vector>

namespace adservice {

enum class AdFormat { Banner, Interstitial, Rewarded };

std::string_view formatName(AdFormat format);

// Banner size in the service's size units (density-independent pixels).
struct AdSize {
    int width = 320;
    int height = 50;
    // The service's standard banner, 320 by 50.
    static constexpr AdSize banner() { return {320, 50}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Where a banner sits on the screen.
enum class BannerPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Center };

std::string_view positionName(BannerPosition position);

// An ad a viewer sees right now: a loaded banner that is not hidden, or the full-screen
// ad that is up.
struct AdOnScreen {
    AdFormat format = AdFormat::Banner;
    AdSize size;  // banners
    BannerPosition position = BannerPosition::Top;
    double secondsUp = 0;       // full-screen: since it was put up, service time
    double secondsLength = 0;   // full-screen: how long it runs
    bool watchedToEnd = false;  // full-screen: it has run its whole length
    bool closable = false;      // full-screen: the viewer may close it now
};

// One load request. The game sends empty ones: no keywords, no targeting, no test devices.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
};

// What a rewarded ad pays, as the service reports it.
struct Reward {
    std::string type = "reward";
    int amount = 1;
};

// The service's published test units: always safe to request, never billed.
inline constexpr std::string_view kTestBannerUnit = "test/banner";
inline constexpr std::string_view kTestInterstitialUnit = "test/interstitial";
inline constexpr std::string_view kTestRewardedUnit = "test/rewarded";

}  // namespace adservice
