// The simulated ad service: loads that complete late or fail, full-screen ads that
// stay up until closed and pay only when watched to their end, and events that are
// raised on the service's thread but reach their handlers only where they are delivered.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/adservice/AdService.h"
#include "platform/engine/Random.h"

namespace {
using adservice::AdEvent;
using adservice::AdFormat;
using adservice::AdService;
using adservice::AdServiceOptions;
using adservice::RecordKind;

// Drives the service by hand on a simulated clock. A test builds a service with the options it
// needs, makes an ad handle, subscribes a recording listener and asks for loads or shows. Time
// moves only through advance, which ends loads and runs ads; handlers run only in deliverEvents,
// so both are needed before a listener hears anything. Results are read three ways: from the
// handle's state, from the listener's ordered list and from the service's own record.
constexpr float kFrame = 1.f / 60.f;

// What a rewarded ad's subscriber saw, in order.
struct Listener {
    // Both lists grow together, one entry for each handler call, so threads[i] is the thread on
    // which heard[i] was handled.
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;

    // The handlers copy hear, which holds a pointer to this listener. The listener must therefore
    // stay where it is while they can still run; emptying it by assignment is fine, because its
    // address does not change.
    adservice::RewardedAdEvents events() {
        auto hear = [this](std::string what) {
            heard.push_back(std::move(what));
            threads.push_back(std::this_thread::get_id());
        };
        return {
            .loaded = [=] { hear("loaded"); },
            .failedToLoad = [=](const std::string& m) { hear("failed to load: " + m); },
            .opening = [=] { hear("opening"); },
            .failedToShow = [=](const std::string& m) { hear("failed to show: " + m); },
            .userEarnedReward = [=](const adservice::Reward&) { hear("reward"); },
            .closed = [=] { hear("closed"); },
        };
    }
};

// Each test calls make before anything else, since service starts out null.
class AdServiceTest : public ::testing::Test {
  protected:
    // Replaces any earlier service. The generator is the fixture's and is not reseeded, so a
    // second service in the same test goes on from where the draws stand.
    void make(AdServiceOptions options) { service = std::make_unique<AdService>(options, random); }
    // Frames of the game loop: the clock moves on, then the events are delivered.
    void run(float seconds) {
        // The small tolerance absorbs rounding in the summed frame times, so run(kFrame) is
        // exactly one frame and run(2 * kFrame) exactly two, never one more.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            service->advance(kFrame);
            service->deliverEvents();
        }
    }
    // Waits 1.1 s, so the options must give a latency shorter than that. The listener has already
    // heard "loaded" on return, which is why callers clear it. Keep the returned handle: once it
    // is dropped, its events reach nobody.
    adservice::RewardedAd loadedRewarded() {
        auto ad = service->createRewardedAd(adservice::kTestRewardedUnit);
        ad.subscribe(listener.events());
        ad.loadAd({});
        run(1.1f);
        return ad;
    }

    // Declared before the service, so it is destroyed after the service that was built on it.
    engine::Random random{7};
    std::unique_ptr<AdService> service;
    Listener listener;
};

struct LoadCase {
    const char* name;
    AdServiceOptions options;
    bool loads;
    const char* heard;  // what the subscriber hears once the load has ended
};
// Makes the test framework print the case's name in failure messages instead of the struct's raw
// bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadOutcome : public AdServiceTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadOutcome, ArrivesAfterTheLatencyAndNotBefore) {
    const LoadCase& c = GetParam();
    make(c.options);
    auto ad = service->createRewardedAd("unit");
    ad.subscribe(listener.events());
    ad.loadAd({});
    // Stops 0.05 s short of the latency, then goes 0.05 s past it. For a latency of 0.5 s the two
    // checks fall at 0.45 s and 0.55 s, so a result that comes early or late fails.
    run(c.options.loadLatency - 0.05f);
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_TRUE(listener.heard.empty());
    run(0.1f);
    EXPECT_EQ(ad.isLoaded(), c.loads);
    // Compares the whole list, so a load must end in exactly one event, either loaded or failed.
    EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOutcome,
    ::testing::Values(
        LoadCase{"Filled", {.loadLatency = 1.f}, true, "loaded"},
        LoadCase{"NoFill", {.loadLatency = 0.5f, .fill = false}, false, "failed to load: No fill"},
        LoadCase{
            "NetworkDown", {.loadLatency = 2.f, .failureRate = 1.f}, false, "failed to load: Network error"}),
    [](const auto& test) { return std::string(test.param.name); });

// Each call builds its own generator and service from the seed, so nothing carries over between
// runs. Both signs must occur in the pattern: a service that ignored the generator and always gave
// one result would repeat just as well.
TEST_F(AdServiceTest, FailuresAreDrawnFromTheSeededGeneratorSoARunRepeats) {
    auto failures = [](std::uint64_t seed) {
        engine::Random r(seed);
        AdService s({.loadLatency = 0.f, .failureRate = 0.5f}, r);
        std::vector<adservice::InterstitialAd> ads;
        // The comma keeps the order: the handle is stored first, then the stored one is asked to
        // load.
        for (int i = 0; i < 40; ++i) ads.push_back(s.createInterstitial("unit")), ads.back().loadAd({});
        // One frame is enough at zero latency. Events are never delivered here, because isLoaded
        // already changes when the clock advances.
        s.advance(kFrame);
        std::string pattern;
        for (auto& ad : ads) pattern += ad.isLoaded() ? '+' : '-';
        return pattern;
    };
    const std::string first = failures(3);
    EXPECT_EQ(failures(3), first);
    EXPECT_NE(first.find('+'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(AdServiceTest, AFailedReloadLeavesALoadedAdLoaded) {
    make({.loadLatency = 0.f});
    auto ad = service->createInterstitial("unit");
    ad.loadAd({});
    run(kFrame);
    // Fill is switched off between the two loads, so the first succeeds and the second fails. The
    // count of one failure below proves that the reload really ran.
    service->setFill(false);
    ad.loadAd({});
    run(kFrame);
    EXPECT_TRUE(ad.isLoaded());
    EXPECT_EQ(service->record().count(RecordKind::LoadFailed, AdFormat::Interstitial), 1u);
}

TEST_F(AdServiceTest, EventsAreRaisedOnTheServiceThreadAndHandledWhereTheyAreDelivered) {
    // Without a service thread (a browser's page) the same events come in the same order.
    for (const bool serviceThread : {true, false}) {
        SCOPED_TRACE(serviceThread ? "a service thread" : "no thread");
        // Empties what the first round heard, since both rounds must give the same list from the
        // start.
        listener = {};
        make({.loadLatency = 0.f, .adLength = 0.f, .autoClose = true, .serviceThread = serviceThread});
        auto ad = service->createRewardedAd("unit");
        ad.subscribe(listener.events());
        ad.loadAd({});
        ad.show();  // not loaded yet: failed to show, raised after the load it came after
        service->advance(kFrame);
        // The load ended in the advance above, so this show succeeds, while the one before it was
        // refused.
        ad.show();
        // With an ad length of zero and automatic closing, these frames take the ad through
        // opening, reward and close without a viewer.
        service->advance(kFrame);
        service->advance(kFrame);
        EXPECT_TRUE(listener.heard.empty()) << "handlers ran before the events were delivered";

        service->deliverEvents();
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"loaded", "failed to show: The ad is not ready",
                                                            "opening", "reward", "closed"}));
        for (std::thread::id id : listener.threads) EXPECT_EQ(id, std::this_thread::get_id());
        const adservice::AdRecord record = service->record();
        EXPECT_EQ(record.countEvents(AdEvent::Closed), 1u);
        // The check is limited to raised events, the entries whose thread the options decide. They
        // must carry the flag with a service thread and lack it without one.
        for (const auto& entry : record.entries())
            if (entry.kind == RecordKind::EventRaised) {
                EXPECT_EQ(entry.onServiceThread, serviceThread) << record.describe();
            }
        EXPECT_NE(service->serviceThreadId(), std::this_thread::get_id());
    }
}

struct WatchCase {
    const char* name;
    float closeAfter;  // seconds after the show; < 0: the headless viewer closes it
    std::vector<std::string> heard;
};
void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class Watching : public AdServiceTest, public ::testing::WithParamInterface<WatchCase> {};

// The ad lasts 5 s. Closing at 4.9 s gives no reward; closing at 12 s does, because the end was
// passed while the ad stayed up.
TEST_P(Watching, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
    const WatchCase& c = GetParam();
    make({.loadLatency = 1.f, .adLength = 5.f, .autoClose = c.closeAfter < 0});
    auto ad = loadedRewarded();
    listener.heard.clear();
    ad.show();
    EXPECT_FALSE(ad.isLoaded()) << "a show uses the load up";
    EXPECT_TRUE(service->isShowingAd());
    if (c.closeAfter >= 0) {
        run(c.closeAfter);
        EXPECT_TRUE(service->isShowingAd()) << "the ad stays up until the viewer closes it";
        EXPECT_TRUE(service->closeShowingAd());
    }
    // A viewer's close needs one more frame before its event is heard. The headless case instead
    // runs 5.05 s, just past the end of the ad, so that it closes by itself.
    run(c.closeAfter >= 0 ? kFrame : 5.05f);
    EXPECT_FALSE(service->isShowingAd());
    EXPECT_FALSE(service->closeShowingAd());
    EXPECT_EQ(listener.heard, c.heard);
}

TEST_F(AdServiceTest, AFullScreenAdMayBeClosedOnlyOnceItHasBeenUpLongEnough) {
    make({.loadLatency = 1.f, .adLength = 5.f, .closableAfter = 3.f});
    auto ad = loadedRewarded();
    listener.heard.clear();
    ad.show();
    // The limit is 3 s. At 2.9 s the close is refused, and the extra frame shows that the refusal
    // is final and not a close put off until later. At about 3.12 s it is accepted, still short of
    // the 5 s that would pay.
    run(2.9f);
    EXPECT_FALSE(service->closeShowingAd());
    run(kFrame);
    EXPECT_TRUE(service->isShowingAd());
    run(0.2f);
    EXPECT_TRUE(service->closeShowingAd());
    run(kFrame);
    EXPECT_FALSE(service->isShowingAd());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"opening", "closed"})) << "closed early: no reward";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Watching,
    ::testing::Values(WatchCase{"ClosedEarly", 4.9f, {"opening", "closed"}},
                      WatchCase{"ClosedAfterTheEnd", 12.f, {"opening", "reward", "closed"}},
                      WatchCase{"HeadlessViewer", -1.f, {"opening", "reward", "closed"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdServiceTest, OnlyOneFullScreenAdIsUpAtATime) {
    make({.loadLatency = 0.f});
    auto interstitial = service->createInterstitial("unit");
    interstitial.loadAd({});
    // The frames run in here also finish the interstitial's load, so both ads are ready and only
    // the one already showing can cause the refusal.
    auto rewarded = loadedRewarded();
    listener.heard.clear();
    interstitial.show();
    rewarded.show();
    run(kFrame);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"failed to show: Another ad is already showing"});
    EXPECT_TRUE(rewarded.isLoaded()) << "a refused show keeps the load";
    EXPECT_EQ(service->record().count(RecordKind::Shown, AdFormat::Interstitial), 1u);
    EXPECT_EQ(service->record().count(RecordKind::Shown, AdFormat::Rewarded), 0u);
}

TEST_F(AdServiceTest, AnInterstitialThatIsNotLoadedIsNotShown) {
    make({});
    auto ad = service->createInterstitial("unit");
    ad.show();
    run(kFrame);
    EXPECT_FALSE(service->isShowingAd());
    EXPECT_EQ(service->record().count(RecordKind::Shown, AdFormat::Interstitial), 0u);
}

TEST_F(AdServiceTest, BannersShowAndHideAndKeepTheirSizeAndPlace) {
    make({.loadLatency = 0.f});
    // The first record entry, checked below, comes from this call and holds the size and position
    // as text.
    auto banner = service->createBanner("unit", {280, 250}, adservice::BannerPosition::BottomRight);
    EXPECT_TRUE(banner.isVisible()) << "a new banner shows itself";
    banner.loadAd({});
    // Hidden before the load ends: the load still completes, and it does not bring the banner
    // back.
    banner.hide();
    run(kFrame);
    EXPECT_TRUE(banner.isLoaded());
    EXPECT_FALSE(banner.isVisible());
    banner.show();
    EXPECT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.size(), (adservice::AdSize{280, 250}));
    const auto record = service->record();
    EXPECT_EQ(record.entries()[0].detail, "280x250 bottom-right");
    // One show is recorded although the banner was visible twice, at its creation and after the
    // hide.
    EXPECT_EQ(record.count(RecordKind::Shown, AdFormat::Banner), 1u);
    EXPECT_EQ(record.count(RecordKind::Hidden, AdFormat::Banner), 1u);
}

TEST_F(AdServiceTest, DestroyedAdsEmptyHandlesAndAGoneServiceDoNothing) {
    make({.loadLatency = 0.f});
    auto ad = service->createInterstitial("unit");
    ad.loadAd({});
    // Destroyed while its load is pending, so that load never completes. The second request is not
    // even recorded, hence the count of one.
    ad.destroy();
    ad.loadAd({});
    ad.show();
    run(kFrame);
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_TRUE(ad.isDestroyed());
    EXPECT_FALSE(service->isShowingAd());
    EXPECT_EQ(service->record().count(RecordKind::LoadRequested, AdFormat::Interstitial), 1u);

    // A default-made handle belongs to no ad. Every call on it must be harmless, and it reads as
    // false.
    adservice::RewardedAd none;
    none.subscribe(listener.events());
    none.loadAd({});
    none.show();
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.isLoaded());

    auto banner = service->createBanner("unit", adservice::AdSize::banner(), adservice::BannerPosition::Top);
    // The banner's handle outlives its service. From then on it reads as destroyed and invisible,
    // and calls on it have no effect.
    service.reset();
    banner.show();
    banner.loadAd({});
    EXPECT_FALSE(banner.isVisible());
    EXPECT_TRUE(banner.isDestroyed());
}

TEST_F(AdServiceTest, EventsOfAnAdThatTheGameDroppedReachNobody) {
    make({.loadLatency = 0.f});
    {
        // The handle lives only in this block. Its loaded event is raised before the block ends
        // but delivered after it, so an event already waiting must also be dropped.
        auto ad = service->createRewardedAd("unit");
        ad.subscribe(listener.events());
        ad.loadAd({});
        service->advance(kFrame);
    }
    service->deliverEvents();
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(AdServiceTest, AHandlerMaySubscribeItsAdAnewWhileItRuns) {
    make({.loadLatency = 0.f});
    auto ad = service->createRewardedAd("unit");
    int loads = 0;
    // The first load adds 1, replaces the running handler and loads again; the second load, a
    // frame later, adds 10, giving 11. If the old handler had stayed subscribed as well, it would
    // have counted the second load too.
    ad.subscribe({.loaded = [&] {
        ++loads;
        ad.subscribe({.loaded = [&] { loads += 10; }});
        ad.loadAd({});
    }});
    ad.loadAd({});
    run(2 * kFrame);
    EXPECT_EQ(loads, 11);
}

}  // namespace
