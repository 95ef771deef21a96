// Debug labels laid out to be read: apart from each other, off the HUD and the touch controls,
// inside the window, and left out when there is no free place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/LabelLayout.h"

namespace {

using engine::Rect;
using render::LabelPlace;

constexpr engine::Vec2 kWindow{400, 300};
constexpr float kGap = 2;

bool apart(const Rect& a, const Rect& b) {
    return a.x + a.width + kGap <= b.x || b.x + b.width + kGap <= a.x || a.y + a.height + kGap <= b.y ||
           b.y + b.height + kGap <= a.y;
}

struct LayoutCase {
    const char* name;
    std::vector<Rect> labels;     // where each would sit, in placing order
    std::vector<Rect> keepClear;  // what the UI drew
    std::vector<bool> shown;
    std::vector<float> y;  // where each shown one ends up (its top)
};

class LabelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayout, EveryShownLabelIsFreeOfTheOthersAndOfTheUi) {
    const LayoutCase& c = GetParam();
    std::vector<LabelPlace> places;
    for (const Rect& r : c.labels) places.push_back({.box = r});
    render::placeLabels(places, c.keepClear, kWindow, kGap);
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(places[i].shown, c.shown[i]);
        if (!places[i].shown) continue;
        const Rect& box = places[i].box;
        EXPECT_FLOAT_EQ(box.y, c.y[i]);
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.width, kWindow.x);
        EXPECT_LE(box.y + box.height, kWindow.y);
        for (const Rect& ui : c.keepClear) EXPECT_TRUE(apart(box, ui));
        for (std::size_t j = 0; j < i; ++j)
            if (places[j].shown) {
                EXPECT_TRUE(apart(box, places[j].box)) << "with " << j;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelLayout,
    ::testing::Values(
        LayoutCase{"FreeLabelsStayPut", {{10, 100, 80, 40}, {200, 100, 80, 40}}, {}, {true, true}, {100, 100}},
        // Two soldiers side by side: the second label goes above the first.
        LayoutCase{"TheLaterOfTwoOverlappingGoesAbove", {{100, 100, 80, 40}, {120, 110, 80, 40}}, {},
                   {true, true}, {100, 100 - kGap - 40}},
        // A soldier under a touch button: his label leaves it, upward.
        LayoutCase{"OffAButton", {{300, 200, 80, 40}}, {{290, 180, 100, 100}}, {true}, {180 - kGap - 40}},
        // At the top of the window there is no room above: down past the HUD's bar instead.
        LayoutCase{"DownWhenNoRoomAbove", {{100, 5, 80, 40}}, {{50, 0, 300, 50}}, {true}, {50 + kGap}},
        // Half off the window's edge: pulled in.
        LayoutCase{"InsideTheWindow", {{-30, 280, 80, 40}}, {}, {true}, {300 - 40}},
        // A column of controls from top to bottom: no free place, so no label over them.
        LayoutCase{"LeftOutWithNoFreePlace", {{100, 100, 80, 40}, {300, 100, 80, 40}}, {{90, 0, 100, 300}},
                   {false, true}, {0, 100}},
        // A crowd: each label finds its own place, none on another.
        LayoutCase{"ACrowdStacks",
                   {{150, 200, 80, 40}, {155, 205, 80, 40}, {160, 210, 80, 40}, {150, 195, 80, 40}},
                   {},
                   {true, true, true, true},
                   {200, 200 - 42, 200 - 84, 200 - 126}}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

}  // namespace
