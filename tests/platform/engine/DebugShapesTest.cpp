// The debug shapes: what a frame adds is what that frame shows, until the next frame's hooks
// run; spheres are wire balls of their radius; labels keep their text, cut at the limit.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/engine/DebugShapes.h"
#include "platform/engine/Engine.h"

namespace {

using engine::DebugShapes;
using engine::Vec3;

// Adds one line per frame from its per-frame hook while `drawing`.
struct LineEveryFrame : engine::Component {
    bool drawing = true;
    void onUpdate() override {
        // Looks the system up by type and uses it unchecked, so the engine must have been given a
        // DebugShapes first.
        if (drawing) engine().system<DebugShapes>()->line({0, 0, 0}, {1, 0, 0}, engine::debugcolor::kRed);
    }
};

TEST(DebugShapes, AFramesShapesLastUntilTheNextFramesHooks) {
    engine::Engine e{{.quietLog = true}};
    DebugShapes& shapes = e.addSystem(std::make_unique<DebugShapes>());
    e.registerScene("T", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("T"); });
    e.loadScene("T");
    // The load takes effect in this step, so the drawer is created in a scene that is already
    // running.
    e.step();
    auto& drawer = e.createObject("Drawer").addComponent<LineEveryFrame>();
    e.step();
    e.step();
    EXPECT_EQ(shapes.segments().size(), 1u) << "one frame's line, not every frame's";
    drawer.drawing = false;
    EXPECT_EQ(shapes.segments().size(), 1u) << "kept between frames, for a screenshot";
    e.step();
    EXPECT_TRUE(shapes.empty()) << "gone once a frame adds nothing";
}

// Distances alone would also pass for three circles in one plane, so the bounds are checked too:
// with center (1, 2, 3) and radius 0.2 they must run from (0.8, 1.8, 2.8) to (1.2, 2.2, 3.2).
TEST(DebugShapes, ASphereIsThreeCirclesOfItsRadius) {
    DebugShapes shapes;
    const Vec3 center{1, 2, 3};
    shapes.sphere(center, 0.2f, engine::debugcolor::kBlue);
    ASSERT_EQ(shapes.segments().size(), 3u * DebugShapes::kSphereSegments);
    Vec3 lowest = center, highest = center;
    for (const DebugShapes::Segment& s : shapes.segments()) {
        EXPECT_NEAR(glm::distance(s.from, center), 0.2f, 1e-5f);
        EXPECT_NEAR(glm::distance(s.to, center), 0.2f, 1e-5f);
        // Start points are enough for the bounds: on a closed circle each is also the end of
        // another segment.
        lowest = glm::min(lowest, s.from);
        highest = glm::max(highest, s.from);
    }
    EXPECT_NEAR(glm::distance(lowest, center - Vec3{0.2f}), 0, 1e-5f) << "reaches out on every axis";
    EXPECT_NEAR(glm::distance(highest, center + Vec3{0.2f}), 0, 1e-5f);
}

// A text 40 characters over the limit is cut to exactly kMaxLabelLength rather than dropped, and
// an empty text still takes its place in the list. The text is read through the shapes object,
// which is handed the label.
TEST(DebugShapes, LabelsKeepTheirTextCutAtTheLimit) {
    DebugShapes shapes;
    shapes.label({0, 1, 0}, "Soldier 1: watching", engine::debugcolor::kWhite);
    const std::string longText(DebugShapes::kMaxLabelLength + 40, 'x');
    shapes.label({0, 2, 0}, longText, engine::debugcolor::kWhite);
    shapes.label({0, 3, 0}, "", engine::debugcolor::kWhite);
    ASSERT_EQ(shapes.labels().size(), 3u);
    EXPECT_EQ(shapes.labelText(shapes.labels()[0]), "Soldier 1: watching");
    EXPECT_EQ(shapes.labelText(shapes.labels()[1]).size(), DebugShapes::kMaxLabelLength);
    EXPECT_EQ(shapes.labelText(shapes.labels()[2]), "");
}

}  // namespace
