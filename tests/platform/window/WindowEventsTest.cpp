// SDL's events as the engine's input: keys by their place, mouse positions and
// motion in drawable pixels, touches once (SDL's mouse copies of them dropped).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"

namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vec2;

// A high-density screen: two drawable pixels per window unit.
constexpr Vec2 kToPixels{2, 2};
// The size in drawable pixels, which is a window of 1280 by 720 units at this density. Touches
// need it because SDL gives their positions as fractions of the window.
constexpr Vec2 kFrame{2560, 1440};

// The result is empty for an event that is no input to the engine. Both constants are fixed here,
// so every expected number in the translation tests follows from them.
std::optional<InputEvent> translate(const SDL_Event& ev) {
    return window::toInputEvent(ev, kToPixels, kFrame);
}

// Fills in the scancode but not keysym.sym, the code that depends on the keyboard layout, so the
// place alone has to name the key.
SDL_Event key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.scancode = code;
    ev.key.repeat = repeat;
    return ev;
}

TEST(WindowEventsTest, KeysAreNamedByTheirPlaceOnTheKeyboard) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 needs a case of its own beside the two
    // ends of the row. The keypad's Enter comes out as the plain Enter.
    const Case cases[] = {{SDL_SCANCODE_A, Key::A},
                          {SDL_SCANCODE_W, Key::W},
                          {SDL_SCANCODE_Z, Key::Z},
                          {SDL_SCANCODE_1, Key::Digit1},
                          {SDL_SCANCODE_9, Key::Digit9},
                          {SDL_SCANCODE_0, Key::Digit0},
                          {SDL_SCANCODE_F1, Key::F1},
                          {SDL_SCANCODE_F12, Key::F12},
                          {SDL_SCANCODE_KP_ENTER, Key::Enter},
                          {SDL_SCANCODE_GRAVE, Key::Backquote},
                          {SDL_SCANCODE_LSHIFT, Key::LeftShift},
                          {SDL_SCANCODE_RCTRL, Key::RightCtrl}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        const auto down = translate(key(SDL_KEYDOWN, c.code));
        // Stops here on an empty result, because the lines below read through it.
        ASSERT_TRUE(down);
        EXPECT_EQ(down->kind, InputEvent::Kind::KeyDown);
        EXPECT_EQ(down->key, c.key);
        EXPECT_EQ(translate(key(SDL_KEYUP, c.code))->kind, InputEvent::Kind::KeyUp);
    }
    // A repeated key press is passed on with its flag set, not dropped, so the receiver can tell
    // it from a first press.
    EXPECT_TRUE(translate(key(SDL_KEYDOWN, SDL_SCANCODE_W, 1))->repeat);
    EXPECT_FALSE(translate(key(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN))) << "keys the game has no name for";
}

TEST(WindowEventsTest, MouseComesInDrawablePixelsAndTouchesComeOnce) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    down.button.x = 100;
    down.button.y = 50;
    const auto pressed = translate(down);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->kind, InputEvent::Kind::MouseDown);
    EXPECT_EQ(pressed->button, engine::MouseButton::Right);
    EXPECT_EQ(pressed->position, (Vec2{200, 100}));

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 20;
    move.motion.xrel = -3;
    move.motion.yrel = 4;
    const auto moved = translate(move);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->position, (Vec2{20, 40}));
    // Motion is scaled like the position and keeps its sign: -3 and 4 units become -6 and 8
    // pixels.
    EXPECT_EQ(moved->motion, (Vec2{-6, 8}));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // SDL marks the wheel as flipped when the system reverses scrolling. The sign is turned back,
    // so 2 becomes -2.
    EXPECT_FLOAT_EQ(translate(wheel)->wheel, -2);

    SDL_Event finger{};
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    finger.tfinger.dx = 0.01f;
    const auto touched = translate(finger);
    ASSERT_TRUE(touched);
    EXPECT_EQ(touched->kind, InputEvent::Kind::TouchMove);
    EXPECT_EQ(touched->touch, 42);
    // 0.25 * 2560 = 640 and 0.5 * 1440 = 720. Scaling by kToPixels instead would leave every touch
    // in the corner.
    EXPECT_EQ(touched->position, (Vec2{640, 720}));
    // 0.01 * 2560 = 25.6. The motion is a fraction of the window too, and 0.01 has no exact float,
    // hence the tolerant comparison.
    EXPECT_FLOAT_EQ(touched->motion.x, 25.6f);

    // SDL's copies of a touch as mouse events are dropped: the finger events carry it.
    down.button.which = SDL_TOUCH_MOUSEID;
    move.motion.which = SDL_TOUCH_MOUSEID;
    // Both events were translated above with the same contents, so the device id alone makes the
    // difference.
    EXPECT_FALSE(translate(down));
    EXPECT_FALSE(translate(move));
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(translate(other));
}

// A window on SDL's offscreen driver hands queued events to its listener and
// says when it was asked to close.
TEST(WindowEventsTest, PollingHandsInputAndTextToTheListenerUntilTheWindowCloses) {
    std::string error;
    auto w = window::Window::open({.width = 320, .height = 180, .offscreen = true}, error);
    if (!w) GTEST_SKIP() << "no window on the offscreen driver (" << error << ")";
    struct Listener : window::InputListener {
        std::vector<InputEvent> seen;
        std::string typed;
        void input(const InputEvent& e) override { seen.push_back(e); }
        void text(std::string_view t) override { typed += t; }
    } listener;
    // SDL_PushEvent copies the event into SDL's queue, so these locals need not outlive the call.
    SDL_Event press = key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    SDL_PushEvent(&press);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The field is a fixed array inside the event, so the copy is bounded by its size. In UTF-8
    // this letter takes two bytes, and both must arrive.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "é");
    SDL_PushEvent(&typed);
    // One call empties the queue of both events, and true means the window stays open.
    EXPECT_TRUE(window::pollEvents(*w, listener));
    // Exactly one: typed text goes to text() and does not show up as a key as well.
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].key, Key::Space);
    EXPECT_EQ(listener.typed, "é");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window::pollEvents(*w, listener));
}

}  // namespace
