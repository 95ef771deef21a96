// The engine is left-handed with +z forward; the renderer converts once, in the
// projection. An object straight ahead must land in the middle of the image,
// one to the right on the right, one above at the top.
#include <gtest/gtest.h>

#include <cmath>

#include "GlFixture.h"
#include "RenderTestScene.h"
#include "platform/render/Projection.h"

namespace {

using engine::MeshRenderer;
using engine::Vec2;
using engine::Vec3;

struct ViewCase {
    const char* name;
    Vec3 cameraEuler;  // degrees
    Vec3 point;
    int sideX;  // where it lands: -1 left of the centre, 0 on it, 1 right of it
    int sideY;  // -1 above the centre, 0 on it, 1 below it
};

int side(float at, float centre) {
    return std::abs(at - centre) < 0.01f ? 0 : at < centre ? -1 : 1;
}

TEST(ProjectionTest, PointsLandWhereALeftHandedCameraSeesThem) {
    const ViewCase cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 5}, 0, 0},
        {"right", {0, 0, 0}, {2, 0, 5}, 1, 0},
        {"left", {0, 0, 0}, {-2, 0, 5}, -1, 0},
        {"up", {0, 0, 0}, {0, 2, 5}, 0, -1},
        {"yawed 90 sees +x ahead", {0, 90, 0}, {5, 0, 0}, 0, 0},
        {"yawed 90 sees +z on its left", {0, 90, 0}, {5, 0, 2}, -1, 0},
        {"pitched down sees below ahead", {45, 0, 0}, {0, -5, 5}, 0, 0},
    };
    engine::Engine e({.quietLog = true});
    auto& cameraObject = e.createObject("Main Camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    const Vec2 viewport{400, 300};
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        cameraObject.transform().setLocalEulerAngles(c.cameraEuler);
        const engine::Mat4 view = render::viewMatrix(cameraObject.transform());
        const engine::Mat4 viewProjection = render::projectionMatrix(camera, viewport.x / viewport.y) * view;
        const Vec3 screen = render::worldToScreen(viewProjection, view, c.point, viewport);
        EXPECT_GT(screen.z, 0) << "in front of the camera";
        EXPECT_EQ(side(screen.x, viewport.x / 2), c.sideX) << screen.x;
        EXPECT_EQ(side(screen.y, viewport.y / 2), c.sideY) << screen.y;
    }
    const engine::Mat4 view = render::viewMatrix(cameraObject.transform());
    EXPECT_LT(render::worldToScreen(view, view, {0, 0, -5}, viewport).z, 0) << "behind the camera";
}

using render::testing::GlTest;
using render::testing::pixelAt;

class ProjectionGlTest : public GlTest {};

// The view is drawn from the enabled camera on an active object tagged as the main camera: the
// first in the scene when two are, whichever was switched off and on since.
TEST(MainCameraTest, TheEnabledTaggedCameraAndTheFirstOfTwo) {
    engine::Engine e({.quietLog = true});
    e.registerScene("T", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("T");
        render::testing::mainCamera(*s, {0, 0, 0});
        s->createRoot("Map Camera").addComponent<engine::Camera>();
        render::testing::mainCamera(*s, {0, 5, 0}).object().setName("Second Camera");
        return s;
    });
    e.loadScene("T");
    e.step();
    engine::Camera& first = *e.findObject("Main Camera")->getComponent<engine::Camera>();
    engine::Camera& second = *e.findObject("Second Camera")->getComponent<engine::Camera>();
    EXPECT_EQ(render::mainCamera(e), &first);
    first.setEnabled(false);
    EXPECT_EQ(render::mainCamera(e), &second);
    first.setEnabled(true);
    EXPECT_EQ(render::mainCamera(e), &first);
    first.object().setActive(false);
    second.object().setActive(false);
    EXPECT_EQ(render::mainCamera(e), nullptr) << "the untagged camera is never the main one";
}

TEST_F(ProjectionGlTest, ABoxStraightAheadFillsTheCentreAndOneToTheRightShowsOnTheRight) {
    engine::Engine e({.quietLog = true});
    e.registerScene("T", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("T");
        render::testing::mainCamera(*s, {0, 0, 0}).backgroundColor = {0, 0, 0, 1};
        auto& ahead = render::testing::shape(*s, "Ahead", MeshRenderer::Shape::Box, {0, 0, 5}, {1, 0, 0, 1});
        ahead.lit = false;
        auto& right =
            render::testing::shape(*s, "Right", MeshRenderer::Shape::Sphere, {3, 0, 5}, {0, 1, 0, 1});
        right.lit = false;
        return s;
    });
    e.loadScene("T");
    e.step();
    auto renderer = makeRenderer(160, 120);
    renderer->render(e);
    const render::RgbImage frame = renderer->readFrame();
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 120);
    const auto centre = pixelAt(frame, 80, 60);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    // The sphere at +x shows right of centre, never left of it.
    int greenRight = 0, greenLeft = 0;
    for (int x = 0; x < 160; ++x) {
        const auto p = pixelAt(frame, x, 60);
        if (p.g > 200 && p.r < 40) (x > 80 ? greenRight : greenLeft)++;
    }
    EXPECT_GT(greenRight, 5);
    EXPECT_EQ(greenLeft, 0);
}

}  // namespace
