// The debug console takes the keys it uses before the game sees them, and runs
// its lines through the runner it was given.
#include <gtest/gtest.h>

#include "platform/render/DebugConsole.h"

namespace {

using engine::InputEvent;
using engine::Key;

// The result of handle says who gets the event: true means the console keeps it, false passes it
// on to the game.
TEST(DebugConsoleTest, BackquoteOpensItAndWhileOpenItTakesEveryKeyPressButNoRelease) {
    render::DebugConsole console;
    EXPECT_FALSE(console.handle(InputEvent::keyDown(Key::W))) << "closed: the game's";
    EXPECT_TRUE(console.handle(InputEvent::keyDown(Key::Backquote)));
    EXPECT_TRUE(console.isOpen());
    EXPECT_TRUE(console.handle(InputEvent::keyDown(Key::W)));
    EXPECT_FALSE(console.handle(InputEvent::keyUp(Key::W))) << "a key held before opening is released";
    // Mouse buttons are not keys, so they reach the game even while the console is open.
    EXPECT_FALSE(console.handle(InputEvent::mouseDown(engine::MouseButton::Left, {1, 1})));
    // The press that closes the console is still taken, so the same Escape does not also act in
    // the game.
    EXPECT_TRUE(console.handle(InputEvent::keyDown(Key::Escape)));
    EXPECT_FALSE(console.isOpen());
    EXPECT_FALSE(console.handle(InputEvent::keyDown(Key::Escape))) << "closed: the game's again";
}

TEST(DebugConsoleTest, EnterRunsTheLineThroughTheRunnerAndUpRecallsIt) {
    render::DebugConsole console;
    console.handle(InputEvent::keyDown(Key::Backquote));
    console.type("wait 1");
    console.handle(InputEvent::keyDown(Key::Enter));
    // Without a runner the line gets a fixed answer, yet it still enters the history: the second
    // Up below brings it back.
    EXPECT_EQ(console.lines().back(), "no console commands in this build");
    console.setRunner([](std::string_view line) { return "ran " + std::string(line); });
    // The two backquotes are dropped and Backspace removes the x, which leaves the line the runner
    // is given.
    console.type("expect-scene `Main Menu`x");  // the backquote is the toggle key, never typed
    console.handle(InputEvent::keyDown(Key::Backspace));
    console.handle(InputEvent::keyDown(Key::Enter));
    EXPECT_EQ(console.lines().back(), "ran expect-scene Main Menu");
    console.handle(InputEvent::keyDown(Key::Up));
    EXPECT_EQ(console.input(), "expect-scene Main Menu");
    // Up goes one line further back each time, and Down returns towards the newest.
    console.handle(InputEvent::keyDown(Key::Up));
    EXPECT_EQ(console.input(), "wait 1");
    console.handle(InputEvent::keyDown(Key::Down));
    EXPECT_EQ(console.input(), "expect-scene Main Menu");
}

}  // namespace
