// The UI keeps its reference height and stretches with the window's width:
// anchors follow the window's edges, sizes scale with its height. On a phone it
// keeps to the safe area and, where the density is known, to its physical size;
// a whole-screen canvas reaches the window's edges at that same size.
#include <gtest/gtest.h>

#include "support/UiKit.h"
#include "platform/engine/ui/UiHitTest.h"

namespace {

using engine::Rect;
using engine::Vec2;
using namespace engine::testing;
using engine::SceneObject;

class UiLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            SceneObject& ui = canvas(*s, "UI");
            place(child(ui, "TopRight"), {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1});
            place(child(ui, "BottomBar"), {0, 0}, {1, 0}, {0, 20}, {-40, 40}, {0.5f, 0});
            SceneObject& centre = child(ui, "Centre");
            place(centre, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
            place(child(centre, "Inner"), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
            place(child(ui, "Backdrop"), {0, 0}, {1, 1}, {0, 0}, {0, 0});
            // A wash over the whole screen: a band along its bottom edge.
            SceneObject& wash = canvas(*s, "Wash");
            wash.getComponent<engine::Canvas>()->wholeScreen = true;
            place(child(wash, "Band"), {0, 0}, {1, 0}, {0, 0}, {0, 100}, {0.5f, 0});
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    Rect at(const char* path, Vec2 window) {
        auto rect = tester.windowRect(e, *e.findObject(path), window);
        EXPECT_TRUE(rect.has_value()) << path;
        return rect.value_or(Rect{});
    }
    engine::Engine e{{.quietLog = true}};
    engine::UiHitTester tester;
};

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

TEST_F(UiLayoutTest, AnchorsFollowTheWindowAndSizesScaleWithItsHeight) {
    struct Case {
        Vec2 window;
        Rect topRight, bottomBar, centre, inner;  // window pixels, origin top-left
    };
    const Case cases[] = {
        // The reference size: reference pixels are window pixels.
        {{1280, 720}, {1170, 10, 100, 50}, {20, 660, 1240, 40}, {540, 310, 200, 100}, {540, 310, 100, 100}},
        // Half the size: everything halves.
        {{640, 360}, {585, 5, 50, 25}, {10, 330, 620, 20}, {270, 155, 100, 50}, {270, 155, 50, 50}},
        // Wider than 16:9 at scale 1.5: the canvas is 2400 / 1.5 = 1600 reference pixels wide.
        {{2400, 1080},
         {2235, 15, 150, 75},
         {30, 990, 2340, 60},
         {1050, 465, 300, 150},
         {1050, 465, 150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        expectRect(at("UI/TopRight", c.window), c.topRight);
        expectRect(at("UI/BottomBar", c.window), c.bottomBar);
        expectRect(at("UI/Centre", c.window), c.centre);
        expectRect(at("UI/Centre/Inner", c.window), c.inner);
    }
}

TEST_F(UiLayoutTest, OnAPhoneTheUiKeepsToTheSafeAreaAtItsPhysicalSize) {
    struct Case {
        const char* name;
        Vec2 window;
        float dotsPerInch;
        engine::ScreenInsets insets;
        Rect topRight, bottomBar, washBand;  // window pixels, origin top-left
    };
    const Case cases[] = {
        // 400 dpi: 1.25 pixels per reference pixel (1/320 inch), not the height's 1.5, so the
        // canvas is 1920x864 and the corners get the extra room.
        {"density", {2400, 1080}, 400, {}, {2262.5f, 12.5f, 125, 62.5f}, {25, 1005, 2350, 50},
         {0, 955, 2400, 125}},
        // The cut-outs' insets: the canvas is the 2180x1028 safe area from (110, 0); the wash
        // still spans the window, under the cut-outs and the gesture bar.
        {"safe area", {2400, 1080}, 400, {110, 0, 110, 52}, {2152.5f, 12.5f, 125, 62.5f}, {135, 953, 2130, 50},
         {0, 955, 2400, 125}},
        // Insets alone: the layout scales with the safe area's height (648 / 720).
        {"insets only", {1280, 720}, 0, {40, 0, 0, 72}, {1181, 9, 90, 45}, {58, 594, 1204, 36},
         {0, 630, 1280, 90}},
        // A density too high for the screen to hold the layout: it scales to fit the height.
        {"too dense", {1280, 720}, 1000, {}, {1170, 10, 100, 50}, {20, 660, 1240, 40}, {0, 620, 1280, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.eventSystem().setScreenDensity(c.dotsPerInch);
        e.eventSystem().setSafeInsets(c.insets);
        expectRect(at("UI/TopRight", c.window), c.topRight);
        expectRect(at("UI/BottomBar", c.window), c.bottomBar);
        // A backdrop spanning its canvas reaches past the safe area to the window's edges.
        expectRect(at("UI/Backdrop", c.window), {0, 0, c.window.x, c.window.y});
        expectRect(at("Wash/Band", c.window), c.washBand);
    }
}

TEST_F(UiLayoutTest, InactiveObjectsHaveNoPlace) {
    e.findObject("UI/Centre")->setActive(false);
    EXPECT_FALSE(
        tester.windowRect(e, *e.findObject("UI/TopRight")->parent()->findChild("Centre"), {1280, 720}));
}

}  // namespace
