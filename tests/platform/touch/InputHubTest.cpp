// The hub that merges the player's three control sources into one frame of actions.
#include "platform/touch/InputHub.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/EventSystem.h"

namespace touch {
namespace {

// Feeds the hub buttons, taps, stick positions and look deltas from several sources and checks the
// frame of actions it makes of them. A test makes its calls, takes a sample and reads the result,
// because presses and releases are changes from one sample to the next. The engine owns the hub
// and also holds the event system, through which a layer can cover the screen. The name test at
// the end needs neither.
class InputHubTest : public ::testing::Test {
  protected:
    engine::Engine e{{.quietLog = true}};
    // Has to stay below the engine: members are initialised in the order they are declared, and
    // this one uses e.
    InputHub& hub = e.addSystem(std::make_unique<InputHub>());
    // Hands on a reference, so the tests finish reading one result before they take the next
    // sample.
    const ActionFrame& sample() {
        hub.sampleInput(e);
        return hub.frame();
    }
};

TEST_F(InputHubTest, AButtonIsHeldWhileAnySourceHoldsIt) {
    hub.setHeld(Source::KeyboardMouse, Action::Fire, true);
    hub.setHeld(Source::Touch, Action::Fire, true);
    EXPECT_TRUE(sample().wasPressed(Action::Fire));
    // Touch still holds Fire, so this is neither a release nor, in the next sample, a new press.
    hub.setHeld(Source::KeyboardMouse, Action::Fire, false);
    const ActionFrame& still = sample();
    EXPECT_TRUE(still.isHeld(Action::Fire));
    EXPECT_FALSE(still.wasPressed(Action::Fire));
    EXPECT_FALSE(still.wasReleased(Action::Fire));
    // Drops the last hold on Fire, and only now does the release show.
    hub.releaseAll(Source::Touch);
    const ActionFrame& up = sample();
    EXPECT_FALSE(up.isHeld(Action::Fire));
    EXPECT_TRUE(up.wasReleased(Action::Fire));
}

// A full-screen ad (any screen cover) has the input: nothing reaches the player behind it, and
// what is still held counts again once it has gone.
TEST_F(InputHubTest, UnderAScreenCoverNothingReachesThePlayer) {
    struct Cover final : engine::ScreenLayer {
        bool up = false;
        bool coversScreen() const override { return up; }
        const char* describeCover() const override { return "a test cover"; }
        void panels(const engine::Screen&, std::vector<engine::LayerPanel>&) override {}
    } cover;
    e.eventSystem().addLayer(cover);
    hub.setHeld(Source::KeyboardMouse, Action::Fire, true);
    hub.setAxis(Source::Touch, Axis::MoveY, 1);
    ASSERT_TRUE(sample().isHeld(Action::Fire));

    cover.up = true;
    // The tap and the turn below arrive while the cover is up, unlike the hold and the stick
    // above, which were set before it.
    hub.tap(Source::Script, Action::Jump);
    hub.addAxis(Source::KeyboardMouse, Axis::LookX, 5);
    const ActionFrame& covered = sample();
    EXPECT_FALSE(covered.isHeld(Action::Fire));
    // The key is still down, yet the player gets a release, so whatever Fire started can end.
    EXPECT_TRUE(covered.wasReleased(Action::Fire));
    EXPECT_FALSE(covered.isHeld(Action::Jump));
    EXPECT_EQ(covered.axes[static_cast<std::size_t>(Axis::MoveY)], 0.f);
    EXPECT_EQ(covered.axes[static_cast<std::size_t>(Axis::LookX)], 0.f);

    cover.up = false;
    const ActionFrame& after = sample();
    // Nobody called setHeld() again: the hold outlasted the cover and shows as a new press.
    EXPECT_TRUE(after.wasPressed(Action::Fire));
    EXPECT_FALSE(after.isHeld(Action::Jump)) << "a tap under the cover is not kept for later";
    EXPECT_EQ(after.axes[static_cast<std::size_t>(Axis::MoveY)], 1.f);
    // The turn of 5 was used up by the covered frame, though that frame showed 0.
    EXPECT_EQ(after.axes[static_cast<std::size_t>(Axis::LookX)], 0.f);
    // The cover is a local variable and the engine outlives it, so the layer has to be taken out
    // before the test returns.
    e.eventSystem().removeLayer(cover);
}

TEST_F(InputHubTest, PressesBetweenTwoSamplesAreNeverLost) {
    hub.tap(Source::Script, Action::Jump);  // down and up before the frame
    const ActionFrame& tapped = sample();
    EXPECT_TRUE(tapped.isHeld(Action::Jump));
    EXPECT_TRUE(tapped.wasPressed(Action::Jump));
    // The tap is held for one whole frame and its release follows in the next.
    EXPECT_TRUE(sample().wasReleased(Action::Jump));

    hub.setHeld(Source::Touch, Action::Reload, true);
    sample();
    // Comparing only the state at the two samples would give held and held, with no press, so the
    // hub has to note the press when it arrives.
    hub.setHeld(Source::Touch, Action::Reload, false);  // let go and pressed again in one frame
    hub.setHeld(Source::Touch, Action::Reload, true);
    EXPECT_TRUE(sample().wasPressed(Action::Reload));
}

TEST_F(InputHubTest, SticksTakeTheLargerDeflectionAndLookDeltasAddUpOnce) {
    hub.setAxis(Source::Touch, Axis::MoveY, 0.4f);
    hub.setAxis(Source::Script, Axis::MoveY, -1);
    hub.setAxis(Source::Touch, Axis::MoveX, 3);  // past the end: held at the end
    hub.addAxis(Source::KeyboardMouse, Axis::LookX, 10);
    hub.addAxis(Source::KeyboardMouse, Axis::LookX, 5);
    hub.addAxis(Source::Touch, Axis::LookX, -3);
    hub.addAxis(Source::Touch, Axis::ScrollWheel, 0.5f);
    const ActionFrame& f = sample();
    // The larger deflection wins with its sign: -1 beats 0.4, and the two are not added to -0.6.
    EXPECT_FLOAT_EQ(f.axis(Axis::MoveY), -1);
    EXPECT_FLOAT_EQ(f.axis(Axis::MoveX), 1);
    // 10 + 5 - 3 = 12: deltas add up across sources and, unlike the sticks, are not cut off at 1.
    EXPECT_FLOAT_EQ(f.axis(Axis::LookX), 12);
    EXPECT_FLOAT_EQ(f.axis(Axis::ScrollWheel), 0.5f);
    const ActionFrame& next = sample();
    EXPECT_FLOAT_EQ(next.axis(Axis::MoveY), -1) << "a stick stays where it was left";
    EXPECT_FLOAT_EQ(next.axis(Axis::LookX), 0) << "a turn is used up by its frame";
}

TEST(InputActionsTest, EveryActionAndAxisHasANameThatReadsBack) {
    // Casting the index works as long as the values run from 0 without gaps.
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        EXPECT_EQ(actionByName(actionName(a)), a);
        EXPECT_NE(actionNameList().find(actionName(a)), std::string_view::npos);
    }
    for (std::size_t i = 0; i < kAxisCount; ++i) EXPECT_EQ(axisByName(axisName(static_cast<Axis>(i))), static_cast<Axis>(i));
    EXPECT_EQ(axisName(Axis::ScrollWheel), "Mouse Scroll Wheel");
    // An unknown name gives an empty result, not some default action.
    EXPECT_FALSE(actionByName("dance"));
}

}  // namespace
}  // namespace touch
