// The ad manager's life across scenes, its banners and interstitial with "RemoveAD",
// the rewarded ad and its replacements, and events that reach it on the main thread.
#include <array>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AdsFixture.h"
#include "game/ads/showAds.h"
#include "game/common/GameSettings.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Settings.h"

namespace {
using adservice::AdEvent;
using adservice::AdFormat;
using adservice::RecordKind;
using adstest::AdsFixture;
using game::AdsManager;

// Calls an operation the way a scene button bound to it would.
void callOperation(AdsManager& manager, const std::string& operation) {
    // Goes through the component registry by name, so an operation that is missing or spelled
    // differently there fails the test. The asserts leave this helper only; the calling test
    // carries on.
    const engine::ComponentType* type = manager.engine().components().find("AdsManager");
    ASSERT_NE(type, nullptr);
    const engine::BindableOperation* op = type->findOperation(operation);
    ASSERT_NE(op, nullptr) << operation;
    op->invoke(manager, 0);
}

TEST_F(AdsFixture, StartPreparesNineHiddenBannersInSlotOrderAndLoadsTheInterstitialTwice) {
    startUp([](AdsManager& m) {
        // Runs while the scene is being built, before the manager starts, so the large banners are
        // already created at this size.
        m.largeBannerWidth = 300;
        m.largeBannerHeight = 200;
    });
    std::vector<std::string> banners;
    // The record keeps its entries in the order they were made, so comparing the lists checks the
    // slot order as well as the sizes.
    for (const auto& entry : service->record().entries())
        if (entry.kind == RecordKind::Created && entry.format == AdFormat::Banner)
            banners.push_back(entry.detail);
    EXPECT_EQ(banners,
              (std::vector<std::string>{"320x50 top", "320x50 top-left", "320x50 top-right",
                                        "320x50 bottom-left", "320x50 bottom-right", "300x200 top-left",
                                        "300x200 top-right", "300x200 bottom-left", "300x200 bottom-right"}));
    AdsManager& m = *manager();
    // startUp() waits 0.6 seconds and a load takes 0.5, so the banners have arrived. Loading one
    // must not make it visible.
    for (const adservice::BannerView* banner :
         {&m.bannerViewSmart, &m.bannerViewTopLeft, &m.bannerViewTopRight, &m.bannerViewBottomLeft,
          &m.bannerViewBottomRight, &m.bannerViewTopLeftLarge, &m.bannerViewTopRightLarge,
          &m.bannerViewBottomLeftLarge, &m.bannerViewBottomRightLarge}) {
        EXPECT_TRUE(banner->isLoaded());
        EXPECT_FALSE(banner->isVisible());
    }
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Banner), 9u);
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Interstitial), 2u);
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Rewarded), 1u);
    EXPECT_EQ(logged("HandleRewardedAdLoaded event received"), 1);
    // The engine has no Settings system in this test, so this is the id used without one.
    EXPECT_EQ(service->appId(), "deathmode-app-0001");
}

// Nothing of the ad service runs behind the consent panel: no initialisation, no request. The
// ads start with the frame after consent, and the interstitial still gets its two requests.
TEST_F(AdsFixture, NothingStartsBeforeConsentAndEverythingRightAfterIt) {
    // Takes back the consent that the fixture's constructor stored, before the manager exists.
    e.prefs().setInt("Privacy", 0);
    startUp();
    // Six times the load latency, so a late start would have left its traces in the record.
    e.stepSeconds(3);
    EXPECT_TRUE(service->record().entries().empty()) << service->record().describe();
    EXPECT_FALSE(service->isInitialized());
    // Calls made before consent are dropped, not kept for later: a kept ShowInterstitial would
    // push the interstitial requests below past 2.
    manager()->ShowBannerSmart();
    manager()->ShowInterstitial();
    manager()->WatchAd();
    EXPECT_TRUE(service->record().entries().empty()) << service->record().describe();

    e.prefs().setInt("Privacy", 1);  // as the accept button stores it
    // Nothing tells the manager about the consent. It notices the changed pref by itself within
    // one frame.
    e.step();
    EXPECT_TRUE(service->isInitialized());
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Banner), 9u);
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Interstitial), 2u);
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Rewarded), 1u);
    e.stepSeconds(3);
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Banner), 9u) << "prepared once";
}

// One way of choosing the ad units. Either flag alone, the field in the scene or the setting in
// the file, is enough to switch to the service's test units.
struct UnitCase {
    const char* name;
    bool isTestField;
    bool isTestSetting;
    bool testUnits;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

class AdUnits : public AdsFixture, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(AdUnits, ComeFromTheSettingsOrTheServicesTestUnits) {
    const UnitCase& c = GetParam();
    // The settings go in before startUp(), so they are there when the manager starts and picks its
    // units.
    auto& settings = e.addSystem(std::make_unique<engine::Settings>());
    settings.loadText(R"({"ads": {"bannerUnitId": "b-1", "interstitialUnitId": "i-1", "rewardedUnitId": "r-1",
                                  "isTest": )" +
                          std::string(c.isTestSetting ? "true" : "false") + "}}",
                      "settings.json", game::settings::kAll, nullptr);
    startUp([&](AdsManager& m) {
        m.isTest = c.isTestField;
        // Gives one unit a value of its own, to show that the start overwrites what the scene
        // holds.
        m.bannerTopR = "set in the scene";
    });
    const AdsManager& m = *manager();
    const std::string banner = c.testUnits ? std::string(adservice::kTestBannerUnit) : "b-1";
    for (const std::string* unit : {&m.bannerTopL, &m.bannerTopR, &m.bannerBottomL, &m.bannerBottomR})
        EXPECT_EQ(*unit, banner);
    EXPECT_EQ(m.interstitialID, c.testUnits ? std::string(adservice::kTestInterstitialUnit) : "i-1");
    EXPECT_EQ(m.RewardedadUnitId, c.testUnits ? std::string(adservice::kTestRewardedUnit) : "r-1");
    // The ids must also reach the ad objects, not just the manager's strings.
    EXPECT_EQ(m.interstitial.unitId(), m.interstitialID);
    EXPECT_EQ(m.bannerViewBottomRightLarge.unitId(), banner);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdUnits,
                         ::testing::Values(UnitCase{"Production", false, false, false},
                                           UnitCase{"TestField", true, false, true},
                                           UnitCase{"TestSetting", false, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// An operation called once on a started manager, with what it should add to the record.
// loadRequests leaves out the two requests made at the start.
struct InterstitialCase {
    const char* name;
    const char* operation;
    bool filled;  // false: the interstitial never loaded
    int removeAd;
    std::size_t shows;
    std::size_t loadRequests;
};
void PrintTo(const InterstitialCase& c, std::ostream* os) {
    *os << c.name;
}

class InterstitialOperations : public AdsFixture, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialOperations, ShowWhatIsLoadedAndRequestTheirLoads) {
    const InterstitialCase& c = GetParam();
    // Set before startUp(), because the loads requested at the start are the ones to be filled or
    // left empty.
    service->setFill(c.filled);
    startUp();
    // Set after the start, so the first loads went out as usual and the operation itself has to
    // look at the pref.
    e.prefs().setInt("RemoveAD", c.removeAd);
    const std::size_t requestsBefore = count(RecordKind::LoadRequested, AdFormat::Interstitial);
    callOperation(*manager(), c.operation);
    // No frame runs after the call: a show is on record by the time the operation returns.
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Interstitial), c.shows);
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Interstitial) - requestsBefore, c.loadRequests);
}

// ShowInterstitial and GamePlayAds request two loads, or one once ads are removed; MediationVorta
// requests one, or none. A plain RequestInterstitial still makes its request with RemoveAD set.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialOperations,
    ::testing::Values(InterstitialCase{"ShowLoaded", "ShowInterstitial", true, 0, 1, 2},
                      InterstitialCase{"ShowBeforeLoaded", "ShowInterstitial", false, 0, 0, 2},
                      InterstitialCase{"ShowWithAdsRemoved", "ShowInterstitial", true, 1, 0, 1},
                      InterstitialCase{"GamePlayAdsLoaded", "GamePlayAds", true, 0, 1, 2},
                      InterstitialCase{"GamePlayAdsWithAdsRemoved", "GamePlayAds", true, 1, 0, 1},
                      InterstitialCase{"MediationLoaded", "MediationVorta", true, 0, 1, 1},
                      InterstitialCase{"MediationBeforeLoaded", "MediationVorta", false, 0, 0, 1},
                      InterstitialCase{"MediationWithAdsRemoved", "MediationVorta", true, 1, 0, 0},
                      InterstitialCase{"Request", "RequestInterstitial", true, 1, 0, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdsFixture, RemoveAdStopsEveryBannerShowButNoHide) {
    // Pairs the operations' names with the banner they should act on, as a pointer to member, so
    // one loop can check all nine slots on the same manager.
    struct Slot {
        const char* show;
        const char* hide;
        adservice::BannerView AdsManager::*view;
    };
    const std::array<Slot, 9> slots{{
        {"ShowBannerSmart", "HideBannerSmart", &AdsManager::bannerViewSmart},
        {"ShowBannerTopLeft", "HideBannerTopLeft", &AdsManager::bannerViewTopLeft},
        {"ShowBannerTopRight", "HideBannerTopRight", &AdsManager::bannerViewTopRight},
        {"ShowBannerBottomLeft", "HideBannerBottomLeft", &AdsManager::bannerViewBottomLeft},
        {"ShowBannerBottomRight", "HideBannerBottomRight", &AdsManager::bannerViewBottomRight},
        {"ShowBannerTopLeftLarge", "HideBannerTopLeftLarge", &AdsManager::bannerViewTopLeftLarge},
        {"ShowBannerTopRightLarge", "HideBannerTopRightLarge", &AdsManager::bannerViewTopRightLarge},
        {"ShowBannerBottomLeftLarge", "HideBannerBottomLeftLarge", &AdsManager::bannerViewBottomLeftLarge},
        {"ShowBannerBottomRightLarge", "HideBannerBottomRightLarge", &AdsManager::bannerViewBottomRightLarge},
    }};
    startUp();
    AdsManager& m = *manager();
    for (const Slot& slot : slots) {
        callOperation(m, slot.show);
        // Looks at all nine banners after each show, so an operation wired to another slot's
        // banner is caught too.
        for (const Slot& other : slots)
            EXPECT_EQ((m.*other.view).isVisible(), &other == &slot)
                << slot.show << ", slot of " << other.show;
        callOperation(m, slot.hide);
        EXPECT_FALSE((m.*slot.view).isVisible()) << slot.hide;
    }
    e.prefs().setInt("RemoveAD", 1);
    // Keeps the first pass's hides out of the count below.
    const std::size_t hidesBefore = count(RecordKind::Hidden, AdFormat::Banner);
    for (const Slot& slot : slots) {
        callOperation(m, slot.show);
        EXPECT_FALSE((m.*slot.view).isVisible()) << slot.show;
        callOperation(m, slot.hide);
    }
    // The nine shows all stem from the first pass. The second pass adds none, yet its nine hides
    // are recorded even though the banners were hidden already.
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Banner), 9u);
    EXPECT_EQ(count(RecordKind::Hidden, AdFormat::Banner) - hidesBefore, 9u);
}

TEST_F(AdsFixture, RemoveAdLeavesRewardedAdsAndTheInterstitialAlone) {
    startUp();
    e.prefs().setInt("RemoveAD", 1);
    // With RemoveAD set this call leaves the interstitial as it is.
    manager()->DestroyInterstitial();
    EXPECT_FALSE(manager()->interstitial.isDestroyed());
    watch(sceneWithRewardButton("GamePlay", "Untagged"));
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Rewarded), 1u);
    // The rewarded ad still pays its 100 coins for an untagged button.
    EXPECT_EQ(key("Coins"), 100);
}

TEST_F(AdsFixture, AfterDestroyInterstitialNothingShowsOrLoadsItAgain) {
    startUp();
    AdsManager& m = *manager();
    // RemoveAD is not set here, so this time the interstitial really goes.
    m.DestroyInterstitial();
    const std::size_t requests = count(RecordKind::LoadRequested, AdFormat::Interstitial);
    for (const char* op : {"ShowInterstitial", "GamePlayAds", "MediationVorta", "RequestInterstitial"})
        callOperation(m, op);
    // Longer than the load latency, so a load started by one of the four calls would have finished
    // by now.
    e.stepSeconds(1.f);
    EXPECT_TRUE(m.interstitial.isDestroyed());
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Interstitial), requests);
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Interstitial), 0u);
}

// The first rewarded ad has its failure to show and its opening logged; its replacements do not.
// To tell them apart, the test compares the log, which shows what was handled, with the service's
// record, which shows what was raised.
TEST_F(AdsFixture, ReplacementRewardedAdsHandleOnlyLoadedRewardAndClosed) {
    startUp();
    engine::Button& button = sceneWithRewardButton("GamePlay", "Untagged");
    const std::string failedLine =
        "HandleRewardedAdFailedToShow event received with message: "
        "Another ad is already showing";
    // An interstitial is up, so the rewarded ad that WatchAd shows is refused. (No player can
    // press the button behind the interstitial: the call comes straight from code.)
    auto refusedWhileInterstitialIsUp = [&] {
        // Needs a loaded interstitial, since without one nothing would be up to refuse the
        // rewarded ad.
        manager()->ShowInterstitial();
        ASSERT_FALSE(e.eventSystem().press(button));
        manager()->WatchAd();
        // Events reach their handlers at a frame, so the refusal is logged here, while the
        // interstitial is still up.
        e.step();
        ASSERT_TRUE(service->closeShowingAd());
        // Gives the next interstitial time to load, so the lambda can be used a second time.
        e.stepSeconds(adstest::kLatency + 0.1f);
    };

    refusedWhileInterstitialIsUp();  // the first rewarded ad
    EXPECT_EQ(logged(failedLine), 1);
    // The refusal did not use the ad up. The opening logged below shows that this is still the
    // first one, as a replacement's opening is not handled.
    watch(button);
    EXPECT_EQ(logged("HandleRewardedAdOpening event received"), 1);
    EXPECT_EQ(logged("HandleRewardedAdClosed event received"), 1);
    e.stepSeconds(adstest::kLatency + 0.1f);
    EXPECT_EQ(logged("HandleRewardedAdLoaded event received"), 2) << "the replacement loads at once";

    refusedWhileInterstitialIsUp();  // the replacement
    // The service raised a second failure, but the log still holds one line.
    EXPECT_EQ(service->record().countEvents(AdEvent::FailedToShow), 2u);
    EXPECT_EQ(logged(failedLine), 1) << "the replacement's failure to show went unhandled";
    watch(button);
    // Raised twice but logged once, whereas the closing is handled for both ads.
    EXPECT_EQ(service->record().countEvents(AdEvent::Opening), 2u);
    EXPECT_EQ(logged("HandleRewardedAdOpening event received"), 1);
    EXPECT_EQ(logged("HandleRewardedAdClosed event received"), 2);
    // The reward is handled for both ads: 2 x 100.
    EXPECT_EQ(key("Coins"), 200);
}

TEST_F(AdsFixture, WatchAdDoesNothingUntilTheRewardedAdHasLoaded) {
    startUp();
    engine::Button& button = sceneWithRewardButton("GamePlay", "Untagged");
    // The ad closes after 5 seconds and watch() stops at 5.1. The replacement needs 0.5 seconds to
    // load and has had about 0.1, so the next press finds nothing to show.
    watch(button);
    watch(button);  // the replacement is still loading
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Rewarded), 1u);
    EXPECT_EQ(key("Coins"), 100);
}

TEST_F(AdsFixture, ASecondAdManagerDestroysItsOwnObjectAndTheFirstKeepsServing) {
    startUp();
    AdsManager* first = manager();
    sceneWithRewardButton("GamePlay", "Untagged");
    ASSERT_EQ(manager(), first) << "the ad manager survives a scene change";

    e.loadScene("Start");  // the start-up scene again, with an ad manager of its own
    // By the end of these frames the newcomer has found the first manager and its object is gone.
    e.stepFrames(2);
    std::vector<AdsManager*> managers;
    e.findComponents(managers);
    EXPECT_EQ(managers, std::vector<AdsManager*>{first});
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(count(RecordKind::Initialized, AdFormat::Banner), 0u);
    std::size_t initialized = 0;
    // Counts by kind alone, whatever format an initialisation entry carries.
    for (const auto& entry : service->record().entries())
        initialized += entry.kind == RecordKind::Initialized;
    EXPECT_EQ(initialized, 2u) << "the second one initialises the service before it goes";
    EXPECT_EQ(count(RecordKind::Created, AdFormat::Banner), 9u) << "the second one prepared no ads";

    // The surviving manager must still show its ad and pay the reward after its duplicate has
    // gone.
    watch(sceneWithRewardButton("GamePlay", "Untagged"));
    EXPECT_EQ(key("Coins"), 100);
}

TEST_F(AdsFixture, EventsRaisedOnTheServiceThreadReachTheHandlersOnTheMainThreadAtTheNextFrame) {
    std::vector<std::thread::id> handlerThreads;
    // Notes the thread on which each handler line is written, to be compared with the test's own
    // thread at the end.
    e.log().addSink([&](std::string_view line) {
        if (line.starts_with("Handle")) handlerThreads.push_back(std::this_thread::get_id());
    });
    // Built by hand, because startUp() would step past the load latency and so deliver the events
    // this test wants to catch in between.
    e.registerScene("Start", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Start");
        scene->createRoot("Ad Manager").addComponent<AdsManager>();
        return scene;
    });
    e.loadScene("Start");
    e.step();

    // Moves the service's time on by exactly the latency without running an engine frame.
    service->advance(adstest::kLatency);  // the service thread completes the loads now
    // A copy, so the count and the loop below look at the same entries.
    const adservice::AdRecord record = service->record();
    ASSERT_EQ(record.countEvents(AdEvent::Loaded), 1u);
    for (const auto& entry : record.entries()) {
        if (entry.kind == RecordKind::EventRaised) {
            EXPECT_TRUE(entry.onServiceThread);
        }
    }
    EXPECT_EQ(logged("HandleRewardedAdLoaded event received"), 0) << "handled before the frame boundary";
    // The ad's own state is ahead of its event: it already reads as loaded although the handler
    // has not run.
    EXPECT_TRUE(manager()->rewardedAd.isLoaded());

    e.step();
    EXPECT_EQ(logged("HandleRewardedAdLoaded event received"), 1);
    // Exactly one handler line, written on the thread that runs the test and steps the engine.
    EXPECT_EQ(handlerThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(AdsFixture, ShowAdsShowsAnInterstitialEachTimeItsObjectIsActivated) {
    startUp();
    e.registerScene("Results", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Results");
        auto& panel = scene->createRoot("Result Panel");
        panel.addComponent<game::showAds>();
        // Off from the start, so loading the scene does not count as an activation.
        panel.setActive(false);
        return scene;
    });
    e.loadScene("Results");
    e.step();
    engine::SceneObject* panel = e.activeScene()->findByPath("Result Panel");
    const std::size_t requests = count(RecordKind::LoadRequested, AdFormat::Interstitial);

    panel->setActive(true);
    // Checked without a step: the show happens inside setActive itself.
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Interstitial), 1u);
    panel->setActive(false);
    panel->setActive(true);  // the next load has not arrived yet: nothing to show
    EXPECT_EQ(count(RecordKind::Shown, AdFormat::Interstitial), 1u);
    // Two activations with two requests each; the second asks for its loads although it had
    // nothing to show.
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Interstitial) - requests, 4u);
}

TEST_F(AdsFixture, WithoutAnAdManagerShowAdsDoesNothing) {
    e.registerScene("Results", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Results");
        // This panel is active as the scene loads, so showAds does run and has to cope with
        // Instance() giving null.
        scene->createRoot("Result Panel").addComponent<game::showAds>();
        return scene;
    });
    e.loadScene("Results");
    e.stepFrames(2);
    EXPECT_EQ(AdsManager::Instance(e), nullptr);
    // The fixture's ad service is present, so the missing requests are down to the missing
    // manager.
    EXPECT_EQ(count(RecordKind::LoadRequested, AdFormat::Interstitial), 0u);
}

TEST(AdsManagerWithoutService, SaysSoOnceAndShowsNothing) {
    // A bare engine in place of the fixture: no ad service has been added to it, and this test
    // stores no consent.
    engine::Engine e({.quietLog = true});
    e.registerScene("Start", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Start");
        scene->createRoot("Ad Manager").addComponent<AdsManager>();
        return scene;
    });
    e.loadScene("Start");
    e.stepFrames(3);
    AdsManager& m = *AdsManager::Instance(e);
    m.ShowBannerSmart();
    m.ShowInterstitial();
    m.WatchAd();
    // None of these calls may crash or repeat the message, which is counted below over the whole
    // run.
    m.CreateAndLoadRewardedAd();
    e.step();
    int lines = 0;
    for (const auto& line : e.log().lines())
        lines += line == "AdsManager: the engine has no ad service; no ads are shown";
    EXPECT_EQ(lines, 1);
    // The banner and the rewarded ad were never created and test as false, so the calls above had
    // nothing to act on.
    EXPECT_FALSE(m.bannerViewSmart);
    EXPECT_FALSE(m.rewardedAd);
}

// Two runs alive in one process (a sweep of missions plays several): each engine keeps its own
// ad manager; neither is taken for the other's duplicate and destroyed.
TEST(AdsManagerWithoutService, EachEngineKeepsItsOwn) {
    const auto start = [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Start");
        scene->createRoot("Ad Manager").addComponent<AdsManager>();
        return scene;
    };
    // Both engines stay alive to the end of the test, so an instance shared across the process
    // would make the second manager look like a duplicate.
    engine::Engine first({.quietLog = true});
    engine::Engine second({.quietLog = true});
    for (engine::Engine* e : {&first, &second}) {
        e->registerScene("Start", start);
        e->loadScene("Start");
        e->stepFrames(2);
    }
    AdsManager* mine = AdsManager::Instance(first);
    AdsManager* theirs = AdsManager::Instance(second);
    ASSERT_TRUE(mine && theirs);
    // Checks whose manager each one is, not merely that two exist.
    EXPECT_EQ(&mine->engine(), &first);
    EXPECT_EQ(&theirs->engine(), &second);
}

}  // namespace
