// The UI keeps its reference height and stretches with the window's width:
// anchors follow the window's edges, sizes scale with its height.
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

TEST_F(UiLayoutTest, InactiveObjectsHaveNoPlace) {
    e.findObject("UI/Centre")->setActive(false);
    EXPECT_FALSE(
        tester.windowRect(e, *e.findObject("UI/TopRight")->parent()->findChild("Centre"), {1280, 720}));
}

}  // namespace
