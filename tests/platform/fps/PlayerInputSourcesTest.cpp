// The player's three sources of controls — keyboard and mouse, the on-screen touch controls and
// scripts — produce the same actions, and the layouts switch over as the player uses them.
#include "support/PlayerFixture.h"

#include <functional>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/touch/TouchControls.h"

namespace {
using namespace playertest;
using engine::InputEvent;
using engine::Key;
using engine::Vec2;
using touch::ControlMode;

// Feeds raw key, mouse and touch events and script calls into the same player and checks that they
// come out as the same actions, the same walk and the same turn of the view. SetUp builds a touch
// canvas with a stick, a look area and three buttons, plus a HUD button on a higher canvas, all at
// positions the tests rely on when they place a finger. Events are posted to the event system and
// show in the player's input only after a step, so the tests post, step and then read. The control
// mode carries over from one action to the next: keys bring the keyboard layout, a finger the
// touch layout.
class InputSourcesTest : public PlayerTest {
  protected:
    void SetUp() override {
        load([](engine::Scene& s) {
            SceneObject& c = s.createRoot("Touch Canvas");
            // The same size as the screen set at the end of SetUp, so one canvas unit is one pixel
            // and pixel() only has to flip y.
            c.addComponent<engine::Canvas>().referenceSize = {1280, 720};
            auto& controls = c.addComponent<touch::TouchControls>();
            auto pad = std::make_shared<SceneObject>("Pad");
            SceneObject& padRef = *pad;
            c.addChild(pad);
            controls.pad = &padRef;
            // Anchor and pivot are the same corner, so the offset places that corner of the
            // widget. Jump, for example, has its right edge at 1280 - 60 = 1220 and is 100 wide,
            // which puts its centre at x 1170.
            const auto widget = [&padRef](const char* name, Vec2 anchor, Vec2 at, Vec2 size) -> SceneObject& {
                auto o = std::make_shared<SceneObject>(name);
                auto& layout = o->addComponent<engine::RectLayout>();
                layout.anchorMin = layout.anchorMax = layout.pivot = anchor;
                layout.offsetFromAnchors = at;
                layout.sizeBeyondAnchors = size;
                SceneObject& ref = *o;
                padRef.addChild(o);
                return ref;
            };
            // Stick centred at (180, 180); look area over the right of the screen; buttons along
            // the top of it, their centres at y 650 and x 1170, 1030, 890.
            controls.stick = widget("Stick", {0, 0}, {60, 60}, {240, 240}).getComponent<engine::RectLayout>();
            // Covers x 560 to 1280 and y 0 to 480. The buttons start at y 600, so a finger on one
            // of them is not also on the look area.
            controls.lookArea = widget("Look", {1, 0}, {0, 0}, {720, 480}).getComponent<engine::RectLayout>();
            for (auto [name, action, x] :
                 {std::tuple{"Jump", Action::Jump, -60.f}, std::tuple{"Crouch", Action::Crouch, -200.f},
                  std::tuple{"Fire", Action::Fire, -340.f}}) {
                auto& b = widget(name, {1, 0}, {x, 600}, {100, 100}).addComponent<touch::TouchButton>();
                b.action = action;
                controls.buttons.emplace_back(&b);
            }
            // A HUD button over the look area, on a canvas drawn above it.
            SceneObject& hud = s.createRoot("Hud");
            auto& hudCanvas = hud.addComponent<engine::Canvas>();
            hudCanvas.referenceSize = {1280, 720};
            hudCanvas.drawOrder = 1;
            auto pause = std::make_shared<SceneObject>("Pause");
            auto& layout = pause->addComponent<engine::RectLayout>();
            layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
            // Covers x 650 to 750 and y 50 to 150, wholly inside the look area, so a finger at
            // (700, 100) lies on both and the order of drawing decides.
            layout.offsetFromAnchors = {650, 50};
            layout.sizeBeyondAnchors = {100, 100};
            pause->addComponent<engine::Image>();
            pause->addComponent<engine::Button>();
            hud.addChild(pause);
        });
        e.eventSystem().setScreenSize({1280, 720});
        e.stepFrames(2);
    }
    void post(const InputEvent& ev) { e.eventSystem().post(ev); }
    // Frame pixels (y down) of a canvas point (y up) at 1280 x 720.
    static Vec2 pixel(Vec2 canvas) { return {canvas.x, 720 - canvas.y}; }
    // Holds the button centres laid out in SetUp and must change with them. An action other than
    // Jump or Crouch gets the centre of Fire.
    static Vec2 buttonAt(Action a) {
        const float x = a == Action::Jump ? 1170.f : a == Action::Crouch ? 1030.f : 890.f;
        return pixel({x, 650});
    }
    touch::InputHub& hubOf() { return *touch::InputHub::of(e); }
    // Presses `action` through `source`, or lets go of it.
    void use(touch::Source source, Action action, bool down) {
        // Made for Jump, Crouch and Fire: on the keyboard path another action would press C, and
        // on the touch path the Fire button. A press has to be followed by a call with down false
        // from the same source, or the control stays held into the next case.
        switch (source) {
            case touch::Source::KeyboardMouse:
                if (action == Action::Fire) {
                    if (!e.app().cursorLocked()) {  // the keys take the pointer first
                        post(InputEvent::keyDown(Key::W));
                        post(InputEvent::keyUp(Key::W));
                        e.stepFrames(2);
                    }
                    post(down ? InputEvent::mouseDown(engine::MouseButton::Left, {640, 360})
                              : InputEvent::mouseUp(engine::MouseButton::Left, {640, 360}));
                } else {
                    const Key k = action == Action::Jump ? Key::Space : Key::C;
                    post(down ? InputEvent::keyDown(k) : InputEvent::keyUp(k));
                }
                break;
            case touch::Source::Touch:
                // An earlier key press may have left the keyboard layout on, where the pad is
                // hidden, so the touch layout is set before the finger lands. Finger 7 is used for
                // both the press and the release, which ties the two together.
                hubOf().setMode(ControlMode::Touch);
                post(down ? InputEvent::touchDown(7, buttonAt(action))
                          : InputEvent::touchUp(7, buttonAt(action)));
                break;
            default:
                hub.setHeld(touch::Source::Script, action, down);
                break;
        }
    }
};

TEST_F(InputSourcesTest, KeysTouchesAndScriptsPressTheSameActions) {
    for (const touch::Source source :
         {touch::Source::KeyboardMouse, touch::Source::Touch, touch::Source::Script})
        for (const Action action : {Action::Jump, Action::Crouch, Action::Fire}) {
            const std::string what = std::string(touch::actionName(action)) + " from source " +
                                     std::to_string(static_cast<int>(source));
            // One step after the press the action is both pressed and held. A step later only the
            // hold is checked, and after the release one step must report it released.
            use(source, action, true);
            e.step();
            EXPECT_TRUE(input().pressed(action)) << what;
            EXPECT_TRUE(input().held(action)) << what;
            e.step();
            EXPECT_TRUE(input().held(action)) << what << " stays held";
            use(source, action, false);
            e.step();
            EXPECT_TRUE(input().released(action)) << what;
            // Lets the release pass before the next action, so that no case starts on the tail of
            // the one before.
            e.stepFrames(2);
        }
}

TEST_F(InputSourcesTest, TheKeysTheStickAndTheMoveCommandWalkAlike) {
    // Runs one walk from a common start and returns the forward input seen after the first frame
    // and the z reached about a second later. The start and stop callbacks are the only difference
    // between the sources.
    const auto walkFor = [this](const std::function<void()>& start, const std::function<void()>& stop) {
        // Back at the origin and facing along z, so the final z is the distance walked and the
        // three walks can be compared.
        playerObject().transform().setPosition({0, 0, 0});
        look().setAngles(0, 0);
        e.stepFrames(2);
        start();
        e.step();
        // Read while the control is still held, since stop would bring it back to 0.
        const float moveY = input().moveY;
        seconds(1);
        stop();
        e.stepFrames(2);
        return std::pair{moveY, position().z};
    };
    const auto keys =
        walkFor([this] { post(InputEvent::keyDown(Key::W)); }, [this] { post(InputEvent::keyUp(Key::W)); });
    const auto touches = walkFor(
        [this] {
            hubOf().setMode(ControlMode::Touch);
            post(InputEvent::touchDown(3, pixel({180, 180})));
            // 120 units up from the centre is half of the stick's 240, a full push. The position
            // goes through pixel() but the delta does not, so its y is written as -120, frame
            // pixels counting downwards.
            post(InputEvent::touchMove(3, pixel({180, 300}), {0, -120}));  // pushed all the way up
        },
        [this] {
            post(InputEvent::touchUp(3, pixel({180, 300})));
        });
    const auto script = walkFor([this] { stick(0, 1); }, [this] { stick(0, 0); });
    EXPECT_FLOAT_EQ(keys.first, 1);
    EXPECT_FLOAT_EQ(touches.first, 1);
    EXPECT_FLOAT_EQ(script.first, 1);
    // A walk of about one second covers about walkSpeed units. The margin of 0.2 leaves room for
    // the frames around that second; the sources are held to a closer 0.05 among themselves.
    EXPECT_NEAR(keys.second, body().walkSpeed, 0.2f);
    EXPECT_NEAR(touches.second, keys.second, 0.05f);
    EXPECT_NEAR(script.second, keys.second, 0.05f);
}

TEST_F(InputSourcesTest, ALockedMouseAndADragOnTheLookAreaTurnTheViewAlike) {
    // A key press takes the pointer. The test stops at once if it is not locked, because the mouse
    // move below is meant to turn the view only then.
    post(InputEvent::keyDown(Key::W));
    post(InputEvent::keyUp(Key::W));
    e.stepFrames(2);
    ASSERT_TRUE(e.app().cursorLocked());
    const float before = look().yaw;
    post(InputEvent::mouseMove({700, 360}, {60, 0}));
    e.stepFrames(2);
    const float byMouse = look().yaw - before;
    EXPECT_NEAR(byMouse, 60 * look().sensitivity * look().degreesPerUnit, 1e-3f);

    post(InputEvent::touchDown(5, pixel({900, 200})));
    post(InputEvent::touchMove(5, pixel({960, 200}), {60, 0}));
    e.stepFrames(2);
    // The starting yaw is not read again after the mouse turn, so an equal drag of 60 has to bring
    // the total to twice byMouse.
    EXPECT_NEAR(look().yaw - before, 2 * byMouse, 1e-3f) << "the same drag turns as far";
    post(InputEvent::touchUp(5, pixel({960, 200})));
    e.step();
}

TEST_F(InputSourcesTest, TheLayoutFollowsWhatThePlayerUsesAndTheUiKeepsItsPresses) {
    SceneObject& pad = *e.activeScene()->findByPath("Touch Canvas/Pad");
    EXPECT_EQ(hubOf().mode(), ControlMode::Touch);
    e.step();
    EXPECT_TRUE(pad.ownActive());
    EXPECT_FALSE(e.app().cursorLocked()) << "the touch layout leaves the pointer free";

    // D stays down until well after the pointer is freed and taken back, which is what lets moveX
    // be checked in between.
    post(InputEvent::keyDown(Key::D));
    e.stepFrames(2);
    EXPECT_EQ(hubOf().mode(), ControlMode::KeyboardMouse);
    EXPECT_FALSE(pad.ownActive());
    EXPECT_TRUE(e.app().cursorLocked());
    post(InputEvent::keyDown(Key::Escape));  // the pointer, freed for the HUD's buttons
    e.step();
    EXPECT_FALSE(e.app().cursorLocked());
    EXPECT_FLOAT_EQ(input().moveX, 1) << "the keys still play";
    // The pointer is free at this moment, so the click counts as taking it back. With the pointer
    // already locked the same button would fire.
    post(InputEvent::mouseDown(engine::MouseButton::Left, {640, 360}));  // takes the pointer back
    e.step();
    EXPECT_FALSE(input().fireHeld) << "the click that takes the pointer back does not fire";
    post(InputEvent::mouseUp(engine::MouseButton::Left, {640, 360}));
    post(InputEvent::keyUp(Key::D));
    e.stepFrames(2);
    EXPECT_TRUE(e.app().cursorLocked());

    // A finger brings the touch layout back; there the mouse is a finger on the buttons.
    post(InputEvent::touchDown(1, pixel({900, 200})));
    post(InputEvent::touchUp(1, pixel({900, 200})));
    e.stepFrames(2);
    EXPECT_EQ(hubOf().mode(), ControlMode::Touch);
    EXPECT_TRUE(pad.ownActive());
    EXPECT_FALSE(e.app().cursorLocked());
    // Only a mouse event is posted here, with no touch, and it lands on the centre of the Fire
    // button.
    post(InputEvent::mouseDown(engine::MouseButton::Left, buttonAt(Action::Fire)));
    e.step();
    EXPECT_TRUE(input().fireHeld);
    post(InputEvent::mouseUp(engine::MouseButton::Left, buttonAt(Action::Fire)));
    e.step();
    EXPECT_FALSE(input().fireHeld);

    // A press the UI takes (the HUD button over the look area) is no control's: no turn.
    const float yaw = look().yaw;
    // The finger goes down on the centre of the HUD button and then drags by 60, the distance that
    // turned the view in the mouse and drag test. The button must be the one held and the yaw must
    // not move.
    post(InputEvent::touchDown(2, pixel({700, 100})));
    post(InputEvent::touchMove(2, pixel({760, 100}), {60, 0}));
    e.stepFrames(2);
    EXPECT_NE(e.eventSystem().heldButton(), nullptr);
    EXPECT_FLOAT_EQ(look().yaw, yaw);
}

// A HUD button clicked with the free pointer (the mouse as a finger), then play with the keys:
// the locked, hidden pointer still reports the button's place, and each shot used to press the
// button again instead of firing.
TEST_F(InputSourcesTest, ALockedPointerFiresAndPressesNoButtonLeftUnderIt) {
    const Vec2 pauseButton = pixel({700, 100});
    ASSERT_FALSE(e.app().cursorLocked());
    post(InputEvent::mouseDown(engine::MouseButton::Left, pauseButton));
    post(InputEvent::mouseUp(engine::MouseButton::Left, pauseButton));
    e.step();
    ASSERT_NE(e.eventSystem().selected(), nullptr) << "the free pointer presses the HUD's button";
    e.eventSystem().setSelected(nullptr);

    post(InputEvent::keyDown(Key::W));  // the keys take the pointer again
    e.stepFrames(2);
    ASSERT_TRUE(e.app().cursorLocked());
    post(InputEvent::mouseDown(engine::MouseButton::Left, pauseButton));
    e.step();
    EXPECT_TRUE(input().fireHeld) << "a click with the pointer locked fires";
    post(InputEvent::mouseUp(engine::MouseButton::Left, pauseButton));
    post(InputEvent::keyUp(Key::W));
    e.stepFrames(2);
    EXPECT_EQ(e.eventSystem().selected(), nullptr) << "and presses no button at the hidden pointer's place";
    EXPECT_FALSE(input().fireHeld);
}

// Under the pause or a result panel the game's clock stands: the pad would show through the
// panel and take the fingers meant for its buttons.
TEST_F(InputSourcesTest, ThePadHidesWhileTheGameStands) {
    SceneObject& pad = *e.activeScene()->findByPath("Touch Canvas/Pad");
    e.step();
    ASSERT_TRUE(pad.ownActive());
    // A step still runs with the scale at 0. The pad has to be updated on such frames too, or it
    // would neither hide now nor come back below.
    e.clock().setTimeScale(0);
    e.step();
    EXPECT_FALSE(pad.ownActive());
    e.clock().setTimeScale(1);
    e.step();
    EXPECT_TRUE(pad.ownActive());
}

}  // namespace
