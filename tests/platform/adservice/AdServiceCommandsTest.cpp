// The ad service's scenario commands: fill, closing the ad that is up, and checks of the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/adservice/AdServiceCommands.h"
#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Slider.h"

namespace {

// Drives the ad service the way a scenario script does and compares the answers with the service's
// own state. run() parses a console line and executes it against the engine, giving an outcome
// whose kind and message the tests check. Ads are created directly on the service, and what they
// put on the screen is read as the panels of its screen layer. The service comes into being on the
// first call of service(), so a test that wants other options sets them before that. Loads and
// closes are followed by a step before their effect is checked.
class AdServiceCommandsTest : public ::testing::Test {
  protected:
    // The parser looks commands up in this registry, so they have to be there before the first
    // run().
    AdServiceCommandsTest() { adservice::registerAdServiceCommands(e.commands()); }

    // Suits lines that parse: an unknown name throws DataError from the parser and never becomes
    // an outcome. Printed text is copied into `prints`, since the view handed to the callback need
    // not outlive the call.
    engine::CommandOutcome run(std::string_view line) {
        engine::ParsedCommand parsed;
        EXPECT_TRUE(engine::parseConsoleLine(line, parsed, e.commands(), e.components())) << line;
        engine::ConsoleContext context{e, [this](std::string_view printed) { prints.emplace_back(printed); }};
        return engine::runConsoleCommand(parsed, context);
    }
    adservice::AdService& service() {
        // Adding the system only on demand leaves the engine without an ad service until a test
        // asks for one, which the test of a missing service relies on.
        if (!system)
            system = &e.addSystem(std::make_unique<adservice::AdServiceSystem>(e, options));
        return system->service();
    }
    std::vector<engine::LayerPanel> panelsNow(const engine::Screen& screen = {}) {
        std::vector<engine::LayerPanel> panels;
        // The ad layer is the only one here, and at(0) throws if service() has not been called
        // yet.
        e.eventSystem().layers().at(0)->panels(screen, panels);
        return panels;
    }
    // The panel with this caption, or nullptr.
    static const engine::LayerPanel* captioned(const std::vector<engine::LayerPanel>& panels,
                                               std::string_view caption) {
        // The result points into the caller's list, so the list must be a named variable that
        // outlives the pointer and is not refilled meanwhile.
        for (const auto& p : panels)
            if (p.caption == caption) return &p;
        return nullptr;
    }
    // Only queues the press and release; the caller steps frames afterwards to have them handled.
    void clickAt(engine::Vec2 at) {
        e.eventSystem().post(engine::InputEvent::mouseDown(engine::MouseButton::Left, at));
        e.eventSystem().post(engine::InputEvent::mouseUp(engine::MouseButton::Left, at));
    }

    // With no latency a load is settled by the next step, and 30 s is far longer than the few
    // frames most tests run, so an ad does not end by itself.
    adservice::AdServiceOptions options{.loadLatency = 0.f, .adLength = 30.f};

    engine::Engine e{{.quietLog = true}};
    // The engine owns the system; this pointer only remembers that it was added.
    adservice::AdServiceSystem* system = nullptr;
    std::vector<std::string> prints;
};

using Kind = engine::CommandOutcome::Kind;

TEST_F(AdServiceCommandsTest, FillOffMakesLoadsFailAndCountsCheckTheRecord) {
    auto ad = service().createInterstitial("unit");
    EXPECT_EQ(run("ad-fill false").kind, Kind::Done);
    ad.loadAd({});
    e.step();
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_EQ(run("expect-ad-count interstitial load-failed 1").kind, Kind::Passed);
    // A count that does not match is a failed outcome with both numbers in its message, not an
    // exception.
    const engine::CommandOutcome wrong = run("expect-ad-count interstitial loaded 1");
    EXPECT_EQ(wrong.kind, Kind::Failed);
    EXPECT_EQ(wrong.message, "expected 1 loaded for interstitial ads, found 0");

    // The same ad object loads after its failure, so a failed load does not use it up.
    run("ad-fill true");
    ad.loadAd({});
    e.step();
    EXPECT_TRUE(ad.isLoaded());
}

TEST_F(AdServiceCommandsTest, CloseTakesDownTheAdThatIsUpAndSaysWhenThereIsNone) {
    auto ad = service().createInterstitial("unit");
    ad.loadAd({});
    e.step();
    ad.show();
    EXPECT_EQ(run("expect-ad-showing true").kind, Kind::Passed);
    EXPECT_EQ(run("ad-close").kind, Kind::Done);
    // The close is requested by the command and seen by the check after this step.
    e.step();
    EXPECT_EQ(run("expect-ad-showing false").kind, Kind::Passed);
    const engine::CommandOutcome none = run("ad-close");
    EXPECT_EQ(none.kind, Kind::Failed);
    EXPECT_EQ(none.message, "expected a full-screen ad up to close, found none");
    run("print-ads");
    ASSERT_FALSE(prints.empty());
    EXPECT_NE(prints.back().find("interstitial #1 (unit) closed: closed early"), std::string::npos)
        << prints.back();
}

// A script presses only what a player could: behind a full-screen ad, nothing.
TEST_F(AdServiceCommandsTest, NothingBehindAFullScreenAdCanBePressedOrMoved) {
    auto ad = service().createInterstitial("unit");
    e.registerScene("Menu", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Menu");
        scene->createRoot("Play").addComponent<engine::Button>();
        scene->findByPath("Play")->setTag("play");
        scene->createRoot("Volume").addComponent<engine::Slider>();
        return scene;
    });
    e.loadScene("Menu");
    e.step();
    ad.loadAd({});
    e.step();
    ad.show();
    // Three ways to reach a control: by name, by tag and by setting a slider's value.
    for (const char* line : {"click Play", "click-tagged play", "slider Volume 0.5"}) {
        const engine::CommandOutcome refused = run(line);
        EXPECT_EQ(refused.kind, Kind::Failed) << line;
        EXPECT_NE(refused.message.find("found the screen covered by a full-screen ad"), std::string::npos)
            << refused.message;
    }
    // A refused command must leave no trace: nothing was selected and the slider kept its value.
    EXPECT_FALSE(e.eventSystem().selected());
    EXPECT_FLOAT_EQ(e.findObject("Volume")->getComponent<engine::Slider>()->value, 0.f);

    // The same lines succeed once the ad is gone, which shows that the ad and not the scene made
    // them fail.
    run("ad-close");
    e.step();
    EXPECT_EQ(run("click Play").kind, Kind::Done);
    EXPECT_EQ(run("slider Volume 0.5").kind, Kind::Done);
}

// What a player sees of the ads: a loaded banner that is shown, in its corner at the size its
// units give on a 360-unit-high screen, and a full-screen ad over everything.
TEST_F(AdServiceCommandsTest, TheLayerDrawsShownLoadedBannersAndTheFullScreenAd) {
    auto banner =
        service().createBanner("unit", adservice::AdSize::banner(), adservice::BannerPosition::BottomLeft);
    auto ad = service().createInterstitial("unit");
    ASSERT_EQ(e.eventSystem().layers().size(), 1u);
    engine::ScreenLayer& layer = *e.eventSystem().layers()[0];
    std::vector<engine::LayerPanel> panels;
    const engine::Screen window;  // 1280x720, no density known, no insets
    layer.panels(window, panels);
    EXPECT_TRUE(panels.empty()) << "a banner that has not loaded shows nothing";

    banner.loadAd({});
    ad.loadAd({});
    e.step();
    layer.panels(window, panels);
    // The interstitial is loaded as well, but it adds no panel until it is shown.
    ASSERT_EQ(panels.size(), 1u);
    // 720 pixels over 360 units give 2 pixels a unit, so a 320x50 banner is 640x100 and its top
    // lies at 720 - 100 = 620.
    EXPECT_EQ(panels[0].rect, (engine::Rect{0, 620, 640, 100}));
    banner.hide();
    // Emptied before each later reading, so that an old panel cannot pass for a new one.
    panels.clear();
    layer.panels(window, panels);
    EXPECT_TRUE(panels.empty());

    EXPECT_FALSE(e.eventSystem().coverUp());
    ad.show();
    panels.clear();
    layer.panels(window, panels);
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels[0].rect, (engine::Rect{0, 0, 1280, 720}));
    // The layer that covers the screen is reported by address, which lets the input side know what
    // lies on top.
    EXPECT_EQ(e.eventSystem().coverUp(), &layer);
}

// A person at a window: the close control shows once the ad allows closing (a countdown to it
// until then), and a press and release on it close the ad. Nothing else does.
TEST_F(AdServiceCommandsTest, TheCloseControlShowsWhenTheAdAllowsItAndClosesIt) {
    options = {.loadLatency = 0.f, .adLength = 5.f, .autoClose = false, .closableAfter = 3.f};
    auto ad = service().createInterstitial("unit");
    ad.loadAd({});
    e.step();
    ad.show();
    // One second in, the countdown reads 3 - 1 = 2 and the caption gives 5 - 1 = 4 s left.
    e.stepSeconds(1.f);
    const engine::Rect close = adservice::AdServiceSystem::closeControlRect(engine::Screen{});
    const engine::Vec2 middle{close.x + close.width / 2, close.y + close.height / 2};
    std::vector<engine::LayerPanel> panels = panelsNow();
    EXPECT_FALSE(captioned(panels, "X")) << "no close control before the ad allows it";
    ASSERT_TRUE(captioned(panels, "2")) << "the countdown to the close control";
    // The countdown takes the very place where the control will appear.
    EXPECT_EQ(captioned(panels, "2")->rect, close);
    EXPECT_TRUE(captioned(panels, "AD  -  4 s")) << "how long the ad runs on";
    EXPECT_EQ(run("click-ad-close").message,
              "expected a full-screen ad showing its close control, found one that may not be closed yet");
    EXPECT_EQ(run("ad-close").message, "expected a full-screen ad up to close, found one that may not be closed yet");
    clickAt(middle);
    e.stepFrames(3);
    EXPECT_TRUE(service().isShowingAd()) << "a click where the control will be does nothing yet";

    // Together with the earlier second and three frames this makes 3.15 s, past the 3 s wait but
    // before the ad's 5 s end.
    e.stepSeconds(2.1f);
    panels = panelsNow();
    ASSERT_TRUE(captioned(panels, "X"));
    EXPECT_EQ(captioned(panels, "X")->rect, close);
    // A press that starts off the control and comes up on it is no click on it.
    e.eventSystem().post(engine::InputEvent::mouseDown(engine::MouseButton::Left, {640, 360}));
    e.eventSystem().post(engine::InputEvent::mouseUp(engine::MouseButton::Left, middle));
    e.stepFrames(3);
    EXPECT_TRUE(service().isShowingAd());

    EXPECT_EQ(run("click-ad-close").kind, Kind::Done);
    e.stepFrames(2);
    EXPECT_FALSE(service().isShowingAd());
    EXPECT_TRUE(panelsNow().empty());
    // With no ad up the message ends differently than for an ad that may not be closed yet, so a
    // script's log tells the two apart.
    EXPECT_EQ(run("click-ad-close").message, "expected a full-screen ad showing its close control, found none up");
}

// A rewarded ad may be closed before its end, and says what that costs; at its end it says
// the reward is earned. Closing it early pays nothing (the service's rule).
TEST_F(AdServiceCommandsTest, ARewardedAdSaysWhenClosingItGivesNoReward) {
    options = {.loadLatency = 0.f, .adLength = 5.f, .autoClose = false, .closableAfter = 3.f};
    bool rewarded = false;
    auto ad = service().createRewardedAd("unit");
    ad.subscribe({.userEarnedReward = [&](const adservice::Reward&) { rewarded = true; }});
    ad.loadAd({});
    e.step();
    ad.show();
    // 3.5 s lies between the closing time and the end, the only span in which closing costs the
    // reward. The 1.5 s left are shown as 2.
    e.stepSeconds(3.5f);
    std::vector<engine::LayerPanel> panels = panelsNow();
    EXPECT_TRUE(captioned(panels, "X"));
    EXPECT_TRUE(captioned(panels, "REWARDED VIDEO  -  2 s"));
    EXPECT_TRUE(captioned(panels, "Closing now gives no reward"));
    // At 5.5 s the ad has run its length, and autoClose being off keeps it up.
    e.stepSeconds(2.f);
    panels = panelsNow();
    EXPECT_TRUE(service().isShowingAd()) << "a person closes it, not the service";
    EXPECT_TRUE(captioned(panels, "REWARDED VIDEO  -  reward earned"));
    EXPECT_FALSE(captioned(panels, "Closing now gives no reward"));
    EXPECT_FALSE(rewarded) << "paid when it closes";
    EXPECT_EQ(run("click-ad-close").kind, Kind::Done);
    e.stepFrames(2);
    EXPECT_TRUE(rewarded);
}

// Banners and the close control keep to a phone's safe area, sized in the service's units at the
// screen's density (a 160th of an inch); the full-screen ad still covers the whole screen.
TEST_F(AdServiceCommandsTest, OnAPhoneAdsKeepToTheSafeAreaAtTheirPhysicalSize) {
    // No wait, so the close control is there at once without stepping any seconds.
    options.closableAfter = 0;
    auto banner =
        service().createBanner("unit", adservice::AdSize::banner(), adservice::BannerPosition::BottomLeft);
    auto ad = service().createInterstitial("unit");
    banner.loadAd({});
    ad.loadAd({});
    e.step();
    ad.show();
    const engine::Screen phone{.pixels = {2400, 1080}, .dotsPerInch = 400, .insets = {110, 0, 110, 52}};
    const std::vector<engine::LayerPanel> panels = panelsNow(phone);
    ASSERT_GE(panels.size(), 2u);
    // 400 dots per inch over 160 give 2.5 pixels a unit, hence 800x125. The left inset puts x at
    // 110, and y is 1080 - 52 - 125 = 903.
    EXPECT_EQ(panels[0].rect, (engine::Rect{110, 903, 800, 125})) << "320x50 units at 2.5 pixels each";
    EXPECT_EQ(panels[1].rect, (engine::Rect{0, 0, 2400, 1080}));
    ASSERT_TRUE(captioned(panels, "X"));
    // The control is 90 pixels wide and stands 25 in from the safe area's right edge: 2400 - 110 -
    // 25 - 90 = 2175. The top inset is 0, so y is the same 25.
    EXPECT_EQ(captioned(panels, "X")->rect, (engine::Rect{2175, 25, 90, 90}));
    EXPECT_EQ(adservice::AdServiceSystem::closeControlRect(phone), (engine::Rect{2175, 25, 90, 90}));
}

TEST_F(AdServiceCommandsTest, BadNamesAreRejectedWhenTheLineIsReadAndAMissingServiceWhenRun) {
    engine::ParsedCommand parsed;
    // Calls the parser directly, because the error comes while the line is read, before any
    // command runs.
    try {
        engine::parseConsoleLine("expect-ad-count video shown 1", parsed, e.commands(), e.components());
        // Reached only if the parser accepted the line.
        ADD_FAILURE() << "accepted an unknown format";
    } catch (const engine::DataError& error) {
        EXPECT_NE(
            std::string(error.what()).find("no ad format 'video' (there are banner, interstitial, rewarded)"),
            std::string::npos)
            << error.what();
    }
    // Here the format is known and the counted event is not.
    EXPECT_THROW(
        engine::parseConsoleLine("expect-ad-count banner seen 1", parsed, e.commands(), e.components()),
        engine::DataError);

    // Nothing in this test calls service(), so the line parses and the command itself reports the
    // lack.
    const engine::CommandOutcome noService = run("ad-fill true");
    EXPECT_EQ(noService.kind, Kind::Failed);
    EXPECT_EQ(noService.message, "expected an ad service in the game, found none");
}

}  // namespace
