// Which button a pointer presses: the topmost visible one; a HUD hidden through
// its widget group (alpha 0) neither takes presses nor blocks the ones below.
#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/input/InputEvent.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UiHitTest.h"
#include "support/UiKit.h"

namespace {

using engine::Vec2;
using namespace engine::testing;
using engine::SceneObject;

// Builds a small scene with two overlapping buttons on separate canvases and a slider, and checks
// what the pointer reaches in it. UiHitTestTest asks the hit tester directly about a window point
// and presses the result through the event system, while PointerTest derives from it and posts
// input events that take effect when the engine steps. Both buttons are bound to one shared
// Counter, so its total shows that a press ran but not which button it came from; tests that care
// look at the hit, held or selected object.
class Counter : public engine::Component {
  public:
    int presses = 0;
    void Count() { ++presses; }
};

class UiHitTestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bindings below find the component and its operation by these strings, so the names
        // have to match exactly; the component's registered name is not its class name.
        e.components().add<Counter>("HitTestCounter").op("Count", &Counter::Count);
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            SceneObject& counter = s->createRoot("Counter");
            counter.addComponent<Counter>();
            SceneObject& menu = canvas(*s, "Menu", 0);
            // Both buttons are centred on the window, this one 200 wide and the upper one 120. At
            // mid-height x 580..700 is covered by both, while 540..580 and 700..740 belong to this
            // one alone.
            engine::Button& below = button(menu, "Below", "BELOW", {0, 0}, {200, 80});
            below.onClick.push_back({&counter, "HitTestCounter", "Count"});
            SceneObject& hud = canvas(*s, "HUD", 1);
            hud.addComponent<engine::WidgetGroup>();
            engine::Button& above = button(hud, "Above", "ABOVE", {0, 0}, {120, 60});
            above.onClick.push_back({&counter, "HitTestCounter", "Count"});
            SceneObject& icon = child(above.object(), "Icon");
            // Anchored to the button's left edge and stretched over its height: it starts 10 in
            // from 580, so it spans x 590..630, and is 60 - 10 = 50 high. The test point at x 600
            // lies on it.
            place(icon, {0, 0}, {0, 1}, {10, 0}, {40, -10}, {0, 0.5f});
            image(icon, {1, 1, 1, 1});
            SceneObject& sliderObject = child(menu, "Slider");
            place(sliderObject, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 20});
            auto& slider = sliderObject.addComponent<engine::Slider>();
            slider.minValue = 10;
            slider.maxValue = 20;
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    engine::UiTarget at(Vec2 p) { return tester.at(e, p, window); }
    engine::WidgetGroup& hudGroup() { return *e.findObject("HUD")->getComponent<engine::WidgetGroup>(); }

    engine::Engine e{{.quietLog = true}};
    engine::UiHitTester tester;
    // At this size one reference pixel is one window pixel, so sizes given in the scene can be
    // used directly as distances in the window.
    const Vec2 window{1280, 720};
    const Vec2 centre{640, 360};
};

TEST_F(UiHitTestTest, TheTopmostVisibleButtonTakesThePress) {
    EXPECT_EQ(at(centre).button, e.findObject("HUD/Above")->getComponent<engine::Button>());
    // Outside the small top button but inside the one below.
    EXPECT_EQ(at({centre.x + 80, centre.y}).button,
              e.findObject("Menu/Below")->getComponent<engine::Button>());
    // An icon inside the button is part of the button.
    const engine::UiTarget onIcon = at({centre.x - 40, centre.y});
    EXPECT_EQ(onIcon.object, e.findObject("HUD/Above/Icon"));
    EXPECT_EQ(onIcon.button, e.findObject("HUD/Above")->getComponent<engine::Button>());
    EXPECT_EQ(at({10, 10}).object, nullptr);
}

// A canvas takes presses only while it is on; canvases of one draw order stack in scene order,
// however often they were switched off and on.
TEST_F(UiHitTestTest, CanvasesTakePressesWhileOnAndEqualOrdersStackInSceneOrder) {
    const engine::Button* above = e.findObject("HUD/Above")->getComponent<engine::Button>();
    const engine::Button* below = e.findObject("Menu/Below")->getComponent<engine::Button>();
    auto& hud = *e.findObject("HUD")->getComponent<engine::Canvas>();
    auto& menu = *e.findObject("Menu")->getComponent<engine::Canvas>();
    // The canvas is switched off in two ways, by its component and then by its object. Each is
    // undone before the next check, so a result has a single cause.
    hud.setEnabled(false);
    EXPECT_EQ(at(centre).button, below);
    hud.setEnabled(true);
    hud.object().setActive(false);
    EXPECT_EQ(at(centre).button, below);
    hud.object().setActive(true);
    EXPECT_EQ(at(centre).button, above);

    // With equal draw orders, switching the menu off and on would put it last if canvases were
    // stacked in the order they were enabled, and Below would then win.
    hud.drawOrder = menu.drawOrder;
    menu.setEnabled(false);
    menu.setEnabled(true);
    EXPECT_EQ(at(centre).button, above) << "the HUD comes after the menu in the scene";
}

TEST_F(UiHitTestTest, AHiddenCanvasGroupNeitherTakesNorBlocksPresses) {
    struct Case {
        float alpha;
        bool catchesPresses;
        const char* pressed;
    };
    // Either alpha 0 or catchesPresses false is enough to let a press through to Below; half
    // transparent still catches. Both values are set for every case, so none carries over.
    const Case cases[] = {
        {1, true, "HUD/Above"}, {0, true, "Menu/Below"}, {1, false, "Menu/Below"}, {0.5f, true, "HUD/Above"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " blocks " << c.catchesPresses);
        hudGroup().alpha = c.alpha;
        hudGroup().catchesPresses = c.catchesPresses;
        engine::Button* hit = at(centre).button;
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(&hit->object(), e.findObject(c.pressed));
    }
}

TEST_F(UiHitTestTest, APressThroughTheEventSystemSelectsTheButtonAndRunsItsBinding) {
    // Hiding the HUD makes Below the hit. press() is called directly, with no pointer events, so
    // selection and binding are checked apart from the down and up handling.
    hudGroup().alpha = 0;
    engine::Button* hit = at(centre).button;
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(e.eventSystem().press(*hit));
    EXPECT_EQ(e.eventSystem().selected(), e.findObject("Menu/Below"));
    EXPECT_EQ(e.findObject("Counter")->getComponent<Counter>()->presses, 1);
}

TEST_F(UiHitTestTest, ANonInteractableButtonOnTopStillCatchesThePointerButDoesNothing) {
    // Hit testing does not look at interactable; press() does, and returns false. If the button
    // were skipped in the hit test, the pointer would reach Below through it.
    e.findObject("HUD/Above")->getComponent<engine::Button>()->interactable = false;
    engine::Button* hit = at(centre).button;
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->object(), e.findObject("HUD/Above"));
    EXPECT_FALSE(e.eventSystem().press(*hit));
    EXPECT_EQ(e.findObject("Counter")->getComponent<Counter>()->presses, 0);
}

TEST_F(UiHitTestTest, ASliderTakesTheValueUnderThePointerClampedToItsRange) {
    // The slider spans x 440..840 at the bottom: 720 - 100 = 620 is its centre line.
    const engine::UiTarget hit = at({540, 620});
    ASSERT_NE(hit.slider, nullptr);
    EXPECT_FLOAT_EQ(hit.sliderRect.x, 440);
    // x 540 is 100 of 400 pixels along the slider, a quarter of the way, so the value is 10 + 0.25
    // * (20 - 10) = 12.5.
    EXPECT_FLOAT_EQ(engine::sliderValueAt(*hit.slider, hit.sliderRect, 540), 12.5f);
    EXPECT_FLOAT_EQ(engine::sliderValueAt(*hit.slider, hit.sliderRect, 0), 10);
    EXPECT_FLOAT_EQ(engine::sliderValueAt(*hit.slider, hit.sliderRect, 5000), 20);
}

// Pointer events posted to the event system reach the UI at the next frame's input phase.
class PointerTest : public UiHitTestTest {
  protected:
    using Event = engine::InputEvent;
    // Posts the events and runs the frame that takes them; returns them as that frame saw them.
    std::vector<Event> frame(std::initializer_list<Event> events) {
        for (const Event& ev : events) e.eventSystem().post(ev);
        e.step();
        const auto seen = e.eventSystem().events();
        return {seen.begin(), seen.end()};
    }
    int presses() { return e.findObject("Counter")->getComponent<Counter>()->presses; }
    engine::Slider& slider() { return *e.findObject("Menu/Slider")->getComponent<engine::Slider>(); }
    static constexpr auto kLeft = engine::MouseButton::Left;
};

TEST_F(PointerTest, AClickIsAReleaseOverTheButtonItWentDownOn) {
    const auto down = frame({Event::mouseDown(kLeft, centre)});
    EXPECT_TRUE(down[0].onUi);
    EXPECT_EQ(&e.eventSystem().heldButton()->object(), e.findObject("HUD/Above"));
    EXPECT_EQ(presses(), 0) << "nothing runs while held";
    const auto up = frame({Event::mouseUp(kLeft, centre)});
    EXPECT_TRUE(up[0].onUi);
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(e.eventSystem().selected(), e.findObject("HUD/Above"));
    EXPECT_EQ(e.eventSystem().heldButton(), nullptr);
    // Dragged off the button before release: no click.
    frame({Event::mouseDown(kLeft, centre), Event::mouseMove({10, 10}, {-630, -350}),
           Event::mouseUp(kLeft, {10, 10})});
    EXPECT_EQ(presses(), 1);
}

TEST_F(PointerTest, OnlyPressesThatStartOnTheUiAreTheUis) {
    struct Case {
        const char* what;
        Event down, move, up;
        bool onUi;
    };
    // Where the press went down decides onUi for the whole gesture: released off the button it
    // still belongs to the UI, and released over the button after starting on nothing it does not.
    // The right button does not press UI, even when it goes down and up on a button. Every case
    // ends with a release, so nothing stays held for the next one.
    const Case cases[] = {
        {"left button on a button", Event::mouseDown(kLeft, centre), Event::mouseMove({10, 10}, {1, 1}),
         Event::mouseUp(kLeft, {10, 10}), true},
        {"left button on nothing", Event::mouseDown(kLeft, {10, 10}), Event::mouseMove(centre, {1, 1}),
         Event::mouseUp(kLeft, centre), false},
        {"right button on a button", Event::mouseDown(engine::MouseButton::Right, centre),
         Event::mouseMove({10, 10}, {1, 1}), Event::mouseUp(engine::MouseButton::Right, centre), false},
        {"touch on a button", Event::touchDown(7, centre), Event::touchMove(7, {10, 10}, {1, 1}),
         Event::touchUp(7, {10, 10}), true},
        {"touch on nothing", Event::touchDown(7, {10, 10}), Event::touchMove(7, centre, {1, 1}),
         Event::touchUp(7, centre), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto seen = frame({c.down, c.move, c.up});
        ASSERT_EQ(seen.size(), 3u);
        for (const Event& ev : seen) EXPECT_EQ(ev.onUi, c.onUi);
    }
    EXPECT_EQ(presses(), 0) << "every press above ended off the button";
}

TEST_F(PointerTest, EachTouchPressesOnItsOwn) {
    // A thumb rests on the slider while another finger taps the button.
    frame({Event::touchDown(1, {540, 620}), Event::touchDown(2, centre)});
    EXPECT_FLOAT_EQ(slider().value, 12.5f);
    // x 740 is 300 of 400 pixels along, so 10 + 0.75 * 10 = 17.5. The other finger's release
    // clicks the button without ending this drag.
    frame({Event::touchMove(1, {740, 300}, {200, -320}), Event::touchUp(2, centre)});
    EXPECT_EQ(presses(), 1);
    EXPECT_FLOAT_EQ(slider().value, 17.5f) << "off the slider vertically: still dragging";
    // The release itself still moves the slider: x 2000 is far past its right end at 840 and
    // clamps to 20.
    frame({Event::touchUp(1, {2000, 300})});
    EXPECT_FLOAT_EQ(slider().value, 20);
    // This finger is no longer down. Were it still dragging, x 440 would set the value to 10.
    frame({Event::touchMove(1, {440, 620}, {0, 0})});
    EXPECT_FLOAT_EQ(slider().value, 20) << "released";
}

TEST_F(PointerTest, KeysButtonsMotionAndWheelAreHeldOrSummedPerFrame) {
    const engine::EventSystem& events = e.eventSystem();
    e.eventSystem().post(Event::keyDown(engine::Key::W));
    EXPECT_FALSE(events.keyHeld(engine::Key::W)) << "posted events wait for the next frame";
    // Motion and wheel are summed over the frame, (3, 4) + (2, 0) = (5, 4) and 1 + 2 = 3, while
    // the position is that of the last move. With the key posted before, the frame sees six
    // events.
    frame({Event::mouseDown(engine::MouseButton::Right, {5, 5}), Event::mouseMove({8, 9}, {3, 4}),
           Event::mouseMove({10, 9}, {2, 0}), Event::wheelSteps(1), Event::wheelSteps(2)});
    EXPECT_TRUE(events.keyHeld(engine::Key::W));
    EXPECT_FALSE(events.keyHeld(engine::Key::S));
    EXPECT_TRUE(events.mouseHeld(engine::MouseButton::Right));
    EXPECT_EQ(events.mouseMotion(), (Vec2{5, 4}));
    EXPECT_EQ(events.mousePosition(), (Vec2{10, 9}));
    EXPECT_FLOAT_EQ(events.wheel(), 3);
    EXPECT_EQ(events.events().size(), 6u);
    // Motion and wheel start again from zero in each frame, while held keys and buttons carry over
    // until their release arrives.
    frame({Event::keyUp(engine::Key::W)});
    EXPECT_FALSE(events.keyHeld(engine::Key::W));
    EXPECT_TRUE(events.mouseHeld(engine::MouseButton::Right)) << "held until released";
    EXPECT_EQ(events.mouseMotion(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(events.wheel(), 0);
    frame({});
    EXPECT_TRUE(events.events().empty());
}

TEST_F(PointerTest, UnderACoveringLayerEveryEventIsTheLayersAndNothingIsPressedOrHeld) {
    // The test turns the cover on and off through this flag while the layer stays registered, so
    // the event system has to ask coversScreen() again as frames go by.
    struct Cover : engine::ScreenLayer {
        bool up = false;
        bool coversScreen() const override { return up; }
        const char* describeCover() const override { return "a test cover"; }
        void panels(const engine::Screen&, std::vector<engine::LayerPanel>&) override {}
    } cover;
    e.eventSystem().addLayer(cover);
    frame({Event::keyDown(engine::Key::A), Event::mouseDown(kLeft, {540, 620})});  // A held, drag starts
    cover.up = true;
    // Without the cover, the touch would click Above and the move to x 740 would drag the slider
    // to 17.5.
    const auto seen = frame({Event::keyDown(engine::Key::W), Event::touchDown(3, centre),
                             Event::mouseMove({740, 620}, {200, 0}), Event::touchUp(3, centre)});
    for (const Event& ev : seen) EXPECT_TRUE(ev.onUi);
    EXPECT_FALSE(e.eventSystem().keyHeld(engine::Key::W));
    EXPECT_EQ(e.eventSystem().mouseMotion(), (Vec2{0, 0}));
    EXPECT_EQ(presses(), 0);
    EXPECT_FLOAT_EQ(slider().value, 12.5f) << "the drag ended when the cover came up";
    // A went down before the cover came up. If its release were swallowed like the presses, the
    // key would stay held after the cover is gone.
    frame({Event::keyUp(engine::Key::A)});
    EXPECT_FALSE(e.eventSystem().keyHeld(engine::Key::A)) << "releases still count";
    cover.up = false;
    // The left button was never released, so a drag that was merely paused would resume here and
    // set 17.5.
    frame({Event::mouseMove({740, 620}, {0, 0})});
    EXPECT_FLOAT_EQ(slider().value, 12.5f) << "a drag the cover ended stays ended";
    frame({Event::touchDown(3, centre), Event::touchUp(3, centre)});
    EXPECT_EQ(presses(), 1);
    // The layer is a local while the engine belongs to the fixture and outlives it, so it has to
    // be taken out before this function returns. The checks above are all EXPECT, which go on
    // after a failure, so this line is still reached.
    e.eventSystem().removeLayer(cover);
}

TEST(KeyNames, EveryKeyHasANameThatReadsBack) {
    // The loop starts at 1, so the key with value 0 is not required to read back from its name.
    for (std::size_t i = 1; i < engine::kKeyCount; ++i) {
        const auto key = static_cast<engine::Key>(i);
        EXPECT_EQ(engine::keyNamed(engine::keyName(key)), key) << engine::keyName(key);
    }
    // Reading a name ignores case here, but the whole name has to match: "W2" is not taken as W
    // with something after it.
    EXPECT_EQ(engine::keyNamed("leftshift"), engine::Key::LeftShift);
    EXPECT_EQ(engine::keyNamed("Unknown"), std::nullopt);
    EXPECT_EQ(engine::keyNamed("W2"), std::nullopt);
}

TEST_F(UiHitTestTest, APressedButtonLooksPressedBrieflyAfterAClick) {
    auto& above = *e.findObject("HUD/Above")->getComponent<engine::Button>();
    EXPECT_FALSE(above.looksPressed(e.clock().unscaledNow()));
    e.eventSystem().press(above);
    EXPECT_TRUE(above.looksPressed(e.clock().unscaledNow()));
    e.clock().setTimeScale(0);  // the look is on the unscaled clock: it fades in a frozen game too
    // With the time scale at 0 the scaled clock stands still, so a look timed on it would not end.
    // The extra 0.05 seconds steps clearly past the limit instead of landing on it.
    e.stepSeconds(static_cast<float>(engine::Button::kPressedLookSeconds) + 0.05f);
    EXPECT_FALSE(above.looksPressed(e.clock().unscaledNow()));
}

}  // namespace
