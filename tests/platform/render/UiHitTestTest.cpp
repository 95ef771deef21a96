// Which button a pointer presses: the topmost visible one; a HUD hidden through
// its canvas group (alpha 0) neither takes presses nor blocks the ones below.
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/PointerInput.h"
#include "platform/render/UiHitTest.h"

namespace {

using engine::Vec2;
using namespace render::testing;

// Counts how often a button's binding runs, so that a test can tell a press that took effect from
// one that was only caught.
class Counter : public engine::Component {
  public:
    int presses = 0;
    void Count() { ++presses; }
};

// Two buttons share the window's centre on separate canvases, a small one on the HUD over a larger
// one on the menu. Tests change the HUD's group or button and see which of the two answers.
// Nothing is drawn, so no OpenGL context is needed.
class UiHitTestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Bindings name the component and the operation as strings, so both must be registered
        // before a button is pressed. The registry is global and SetUp runs for each test, so the
        // same name is added again whenever several tests share a process.
        engine::ComponentRegistry::global().add<Counter>("HitTestCounter").op("Count", &Counter::Count);
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            SceneObject& counter = s->createRoot("Counter");
            counter.addComponent<Counter>();
            SceneObject& menu = canvas(*s, "Menu", 0);
            // Centred in the 1280 by 720 window, this covers x 540 to 740 and y 320 to 400.
            engine::Button& below = button(menu, "Below", "BELOW", {0, 0}, {200, 80});
            below.onClick.push_back({&counter, "HitTestCounter", "Count"});
            // The last argument orders the canvases: the HUD's 1 puts it above the menu's 0.
            SceneObject& hud = canvas(*s, "HUD", 1);
            hud.addComponent<engine::CanvasGroup>();
            // Covers x 580 to 700 and y 330 to 390, wholly inside the button below, so a press at
            // the centre could reach either.
            engine::Button& above = button(hud, "Above", "ABOVE", {0, 0}, {120, 60});
            above.onClick.push_back({&counter, "HitTestCounter", "Count"});
            SceneObject& icon = child(above.object(), "Icon");
            // Starts 10 in from the button's left edge and is 40 wide: x 590 to 630, which the
            // probe at x = 600 hits.
            place(icon, {0, 0}, {0, 1}, {10, 0}, {40, -10}, {0, 0.5f});
            image(icon, {1, 1, 1, 1});
            SceneObject& sliderObject = child(menu, "Slider");
            place(sliderObject, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 20});
            auto& slider = sliderObject.addComponent<engine::Slider>();
            // A range that does not start at 0 shows that the minimum is added and not just the
            // fraction scaled.
            slider.minValue = 10;
            slider.maxValue = 20;
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    render::UiTarget at(Vec2 p) { return tester.at(e, p, window); }
    engine::CanvasGroup& hudGroup() { return *e.findObject("HUD")->getComponent<engine::CanvasGroup>(); }

    engine::Engine e{{.quietLog = true}};
    render::UiHitTester tester;
    const Vec2 window{1280, 720};
    const Vec2 centre{640, 360};
};

TEST_F(UiHitTestTest, TheTopmostVisibleButtonTakesThePress) {
    EXPECT_EQ(at(centre).button, e.findObject("HUD/Above")->getComponent<engine::Button>());
    // Outside the small top button but inside the one below.
    EXPECT_EQ(at({centre.x + 80, centre.y}).button,
              e.findObject("Menu/Below")->getComponent<engine::Button>());
    // An icon inside the button is part of the button.
    const render::UiTarget onIcon = at({centre.x - 40, centre.y});
    // The target keeps the two apart: object is the topmost thing hit, button the one that would
    // be pressed through it.
    EXPECT_EQ(onIcon.object, e.findObject("HUD/Above/Icon"));
    EXPECT_EQ(onIcon.button, e.findObject("HUD/Above")->getComponent<engine::Button>());
    EXPECT_EQ(at({10, 10}).object, nullptr);
}

TEST_F(UiHitTestTest, AHiddenCanvasGroupNeitherTakesNorBlocksPresses) {
    struct Case {
        float alpha;
        bool blocksRaycasts;
        const char* pressed;
    };
    // Only an alpha of 0 hides the group, as the half-transparent case still takes the press. With
    // blocksRaycasts off, even a fully visible HUD lets it through.
    const Case cases[] = {
        {1, true, "HUD/Above"}, {0, true, "Menu/Below"}, {1, false, "Menu/Below"}, {0.5f, true, "HUD/Above"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " blocks " << c.blocksRaycasts);
        hudGroup().alpha = c.alpha;
        hudGroup().blocksRaycasts = c.blocksRaycasts;
        engine::Button* hit = at(centre).button;
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(&hit->object(), e.findObject(c.pressed));
    }
}

// Goes from the hit test straight to the event system, without PointerInput, so that selection and
// binding are checked apart from press and release handling.
TEST_F(UiHitTestTest, APressThroughTheEventSystemSelectsTheButtonAndRunsItsBinding) {
    hudGroup().alpha = 0;
    engine::Button* hit = at(centre).button;
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(e.eventSystem().press(*hit));
    EXPECT_EQ(e.eventSystem().selected(), e.findObject("Menu/Below"));
    EXPECT_EQ(e.findObject("Counter")->getComponent<Counter>()->presses, 1);
}

// The press must not fall through to the enabled button below: the hit test still returns the top
// one, and it is press that refuses, by returning false.
TEST_F(UiHitTestTest, ANonInteractableButtonOnTopStillCatchesThePointerButDoesNothing) {
    e.findObject("HUD/Above")->getComponent<engine::Button>()->interactable = false;
    engine::Button* hit = at(centre).button;
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->object(), e.findObject("HUD/Above"));
    EXPECT_FALSE(e.eventSystem().press(*hit));
    EXPECT_EQ(e.findObject("Counter")->getComponent<Counter>()->presses, 0);
}

TEST_F(UiHitTestTest, ASliderTakesTheValueUnderThePointerClampedToItsRange) {
    // The slider spans x 440..840 at the bottom: 720 - 100 = 620 is its centre line.
    const render::UiTarget hit = at({540, 620});
    ASSERT_NE(hit.slider, nullptr);
    EXPECT_FLOAT_EQ(hit.sliderRect.x, 440);
    // 540 is 100 along a width of 400, a quarter of the way: 10 + 0.25 * (20 - 10) = 12.5.
    EXPECT_FLOAT_EQ(render::sliderValueAt(*hit.slider, hit.sliderRect, 540), 12.5f);
    EXPECT_FLOAT_EQ(render::sliderValueAt(*hit.slider, hit.sliderRect, 0), 10);
    EXPECT_FLOAT_EQ(render::sliderValueAt(*hit.slider, hit.sliderRect, 5000), 20);
}

// PointerInput remembers the button between pressed and released; the binding runs on release, and
// the held button is then cleared.
TEST_F(UiHitTestTest, APointerClickIsAReleaseOverTheButtonItWentDownOn) {
    render::PointerInput pointer;
    Counter& counter = *e.findObject("Counter")->getComponent<Counter>();
    pointer.pressed(e, centre, window);
    EXPECT_EQ(&pointer.heldButton()->object(), e.findObject("HUD/Above"));
    EXPECT_EQ(counter.presses, 0) << "nothing runs while held";
    pointer.released(e, centre, window);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(e.eventSystem().selected(), e.findObject("HUD/Above"));
    EXPECT_EQ(pointer.heldButton(), nullptr);
    // Dragged off the button before release: no click.
    pointer.pressed(e, centre, window);
    // The point is over no widget, so the release finds nothing that matches the button held.
    pointer.moved(e, {10, 10}, window);
    pointer.released(e, {10, 10}, window);
    EXPECT_EQ(counter.presses, 1);
}

// The slider is taken at the press and then follows x alone: 740 is 300 of 400 along, which gives
// 10 + 0.75 * 10 = 17.5.
TEST_F(UiHitTestTest, ASliderFollowsThePointerUntilRelease) {
    render::PointerInput pointer;
    auto& slider = *e.findObject("Menu/Slider")->getComponent<engine::Slider>();
    pointer.pressed(e, {540, 620}, window);
    EXPECT_FLOAT_EQ(slider.value, 12.5f);
    pointer.moved(e, {740, 300}, window);  // off the slider vertically: still dragging
    EXPECT_FLOAT_EQ(slider.value, 17.5f);
    // The release applies its own position too, here clamped to the maximum, without a move before
    // it.
    pointer.released(e, {2000, 300}, window);
    EXPECT_FLOAT_EQ(slider.value, 20);
    // This is the slider's left end and would set 10 if it were still held.
    pointer.moved(e, {440, 620}, window);
    EXPECT_FLOAT_EQ(slider.value, 20) << "released";
}

TEST_F(UiHitTestTest, APressedButtonLooksPressedBrieflyAfterAClick) {
    auto& above = *e.findObject("HUD/Above")->getComponent<engine::Button>();
    EXPECT_FALSE(above.looksPressed(e.clock().unscaledNow()));
    e.eventSystem().press(above);
    EXPECT_TRUE(above.looksPressed(e.clock().unscaledNow()));
    e.clock().setTimeScale(0);  // the look is on the unscaled clock: it fades in a frozen game too
    // Steps just past the time the look lasts; the extra 0.05 keeps the check off the exact limit.
    e.stepSeconds(static_cast<float>(engine::Button::kPressedLookSeconds) + 0.05f);
    EXPECT_FALSE(above.looksPressed(e.clock().unscaledNow()));
}

}  // namespace
