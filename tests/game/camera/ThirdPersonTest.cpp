// The third-person orbit: angle clamping, the line of sight that keeps the camera out of walls,
// the zoom, and the two placement modes.
#include <gtest/gtest.h>

#include "game/camera/CameraRigScene.h"

namespace {
using namespace camtest;

struct ClampCase {
    float angle, min, max, expected;
};

TEST(ClampAngleTest, TakesTheSignedRemainderThenClampsWithoutWrapping) {
    const ClampCase cases[] = {
        {370, -360, 360, 10}, {-370, -360, 360, -10}, {720, -360, 360, 0}, {100, -25, 85, 85},
        {350, -25, 85, 85},   {-30, -25, 85, -25},    {40, -25, 85, 40},
    };
    for (const ClampCase& c : cases)
        EXPECT_FLOAT_EQ(game::CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

struct SightCase {
    const char* name;
    float wallBehind;  // 0: no wall
    const char* wallTag;
    bool emptyMask;
    Vec3 direction;
    float expected;  // correction for a wanted distance of 6.5
};

class LineOfSightTest : public CameraRigTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(LineOfSightTest, TheCorrectionStopsTheCameraPaddingInFrontOfWhatBlocksIt) {
    const SightCase& c = GetParam();
    build({.wallBehind = c.wallBehind, .wallTag = c.wallTag});
    if (c.emptyMask) rig->clipMask = physics::kNoLayers;
    rig->zoomDistance = 6.5f;
    EXPECT_NEAR(rig->AdjustLineOfSight({0, 1, 0}, c.direction), c.expected, 1e-3);
}

// A sphere of 0.3 from z = 0 touches a wall whose face is at z = -1 after 0.7.
INSTANTIATE_TEST_SUITE_P(
    Rig, LineOfSightTest,
    ::testing::Values(SightCase{"Wall", 1, "Untagged", false, {0, 0, -1}, 0.7f - 6.5f - 0.5f},
                      SightCase{"WallAlongALongDirection", 1, "Untagged", false, {0, 0, -3}, 0.7f - 6.5f - 0.5f},
                      SightCase{"WallBeyondTheWantedDistance", 8, "Untagged", false, {0, 0, -1}, 0},
                      SightCase{"UsableObject", 1, "Usable", false, {0, 0, -1}, 0},
                      SightCase{"NoHitMark", 1, "NoHitMark", false, {0, 0, -1}, 0},
                      SightCase{"EmptyClipMask", 1, "Untagged", true, {0, 0, -1}, 0},
                      SightCase{"ZeroDirection", 1, "Untagged", false, {0, 0, 0}, 0},
                      SightCase{"Nothing", 0, "Untagged", false, {0, 0, -1}, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct WallCase {
    const char* name;
    engine::Vec2 shoulder;
    const char* wallTag;
    bool blocks;
};

class WallTest : public CameraRigTest, public ::testing::WithParamInterface<WallCase> {};

// A wall 1 unit behind the player: from the first third-person frame to the end of the glide
// back, the camera stays between the player and the wall, the sphere never in it.
TEST_P(WallTest, TheCameraNeverEndsInsideAWallBehindThePlayer) {
    const WallCase& c = GetParam();
    build({.wallBehind = 1, .wallTag = c.wallTag, .shoulder = c.shoulder});
    stepSeconds(1);
    auto checkFrame = [&](int frame) {
        const float z = cameraPosition().z;
        if (c.blocks) {
            ASSERT_GE(z, -0.7f - 1e-3f) << "inside the wall at frame " << frame;
        }
        ASSERT_LE(z, 1e-3f) << "in front of the player at frame " << frame;
    };
    holdCamera(true);
    for (int i = 0; i < 120; ++i) {
        if (i == 2) holdCamera(false);
        step();
        checkFrame(i);
    }
    ASSERT_TRUE(rig->thirdPersonActive);
    if (c.blocks)
        EXPECT_NEAR(cameraPosition().z, -0.2f, 0.02f) << "settled 0.5 in front of where the sphere touches";
    else
        EXPECT_NEAR(cameraPosition().z, -6.5f, 0.05f) << "passed through";
    pressCamera(1);  // a tap: glide back to first person
    for (int i = 0; i < 60; ++i) {
        step();
        checkFrame(200 + i);
    }
    EXPECT_FALSE(rig->thirdPersonActive);
}

INSTANTIATE_TEST_SUITE_P(Rig, WallTest,
                         ::testing::Values(WallCase{"BehindTheHead", {0, 1.4f}, "Untagged", true},
                                           WallCase{"BehindTheShoulder", {-0.6f, 1.4f}, "Untagged", true},
                                           WallCase{"UsableWallIsSeenThrough", {0, 1.4f}, "Usable", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CameraRigTest, WhenTheWallGoesTheCameraEasesBackOut) {
    build({.thirdPerson = true, .wallBehind = 1, .shoulder = {0, 1.4f}});
    stepSeconds(1.5f);
    ASSERT_NEAR(cameraDistance(), 0.2f, 0.02f);
    e.findObject("Wall")->setActive(false);
    step(2);
    const float soon = cameraDistance();
    EXPECT_GT(soon, 0.2f);
    EXPECT_LT(soon, 3.f) << "eases, does not jump";
    stepSeconds(1);
    EXPECT_NEAR(cameraDistance(), 6.5f, 0.05f);
}

// --- Zoom --------------------------------------------------------------------------------------

struct ScrollCase {
    const char* name;
    bool holdButton;
    bool zoomed;
    float axisPerFrame;
    float expected;  // zoomDistance after 30 frames of scrolling, from 6.5
};

class ScrollZoomTest : public CameraRigTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollZoomTest, TheScrollAxisZoomsOnlyWhileTheButtonIsHeldAndNotAiming) {
    const ScrollCase& c = GetParam();
    build({.thirdPerson = true});
    gun->meleeSwingDelay = 1;  // keeps an aimed gun from pulling the camera in
    stepSeconds(1);
    character->zoomed = c.zoomed;
    if (c.holdButton) holdCamera(true);
    step(15);  // past 0.2 s: orbiting
    for (int i = 0; i < 30; ++i) {
        hub.addAxis(touch::Source::Script, touch::Axis::ScrollWheel, c.axisPerFrame);
        step();
    }
    EXPECT_NEAR(rig->zoomDistance, c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rig, ScrollZoomTest,
                         ::testing::Values(ScrollCase{"CloserStopsAtMinZoom", true, false, 0.1f, 1.45f},
                                           ScrollCase{"FartherStopsAtMaxZoom", true, false, -0.1f, 10},
                                           ScrollCase{"ALittleCloser", true, false, 0.01f, 5},
                                           ScrollCase{"ButtonNotHeld", false, false, 0.1f, 6.5f},
                                           ScrollCase{"Aiming", true, true, 0.1f, 6.5f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct AimZoomCase {
    const char* name;
    float sinceSwitch;  // seconds since the last weapon switch (ready after 0.5)
    float meleeSwingDelay;
    float expected;
};

class AimZoomTest : public CameraRigTest, public ::testing::WithParamInterface<AimZoomCase> {};

TEST_P(AimZoomTest, AimingPullsTheCameraInOnceTheGunIsReadyAndLettingGoRestoresIt) {
    const AimZoomCase& c = GetParam();
    build({.thirdPerson = true});
    stepSeconds(1);
    inventory->lastSwitchTime = static_cast<float>(e.clock().now()) - c.sinceSwitch;
    gun->meleeSwingDelay = c.meleeSwingDelay;
    character->zoomed = true;
    step();
    EXPECT_FLOAT_EQ(rig->zoomDistance, c.expected);
    character->zoomed = false;
    step();
    EXPECT_FLOAT_EQ(rig->zoomDistance, 6.5f);
}

INSTANTIATE_TEST_SUITE_P(Rig, AimZoomTest,
                         ::testing::Values(AimZoomCase{"Ready", 2, 0, 1.45f},
                                           AimZoomCase{"JustSwitched", 0.2f, 0, 6.5f},
                                           AimZoomCase{"MeleeWeapon", 2, 0.4f, 6.5f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Placement modes ---------------------------------------------------------------------------

struct ModeCase {
    const char* name;
    bool moving;
    bool constantLooking;
    bool followsWithPivot;
};

class OrbitModeTest : public CameraRigTest, public ::testing::WithParamInterface<ModeCase> {};

// Idle, only the camera object orbits and the pivot keeps its rotation; acting, the pivot
// itself is on the orbit with the camera aligned to it. Either way the camera ends behind the
// look direction.
TEST_P(OrbitModeTest, TheCameraOrbitsBehindTheLookDirection) {
    const ModeCase& c = GetParam();
    build({.thirdPerson = true, .shoulder = {0, 1.4f}});
    stepSeconds(0.5f);
    rig->constantLooking = c.constantLooking;
    if (c.moving) hub.setAxis(touch::Source::Script, touch::Axis::MoveY, 0.01f);
    const engine::Quat pivotBefore = pivot->transform().rotation();
    look->yaw = 90;
    stepSeconds(1.5f);
    // Yaw 90 looks along +x: the camera sits 6.5 toward -x, at shoulder height.
    EXPECT_NEAR(glm::distance(cameraPosition(), Vec3(-6.5f, 1.4f, 0)), 0, 0.05f);
    EXPECT_NEAR(engine::angleBetween(camera->transform().rotation(), engine::fromEuler({0, 90, 0})), 0, 0.5f);
    if (c.followsWithPivot) {
        EXPECT_NEAR(glm::distance(camera->transform().localPosition(), Vec3(0)), 0, 1e-4);
        EXPECT_NEAR(engine::angleBetween(pivot->transform().rotation(), engine::fromEuler({0, 90, 0})), 0, 0.5f);
    } else {
        EXPECT_EQ(pivot->transform().rotation(), pivotBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Rig, OrbitModeTest,
                         ::testing::Values(ModeCase{"Idle", false, false, false},
                                           ModeCase{"Moving", true, false, true},
                                           ModeCase{"ConstantLooking", false, true, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Orbiting with the button held while walking looks around without turning the player: on
// release the look takes the heading back from the pivot.
TEST_F(CameraRigTest, AnOrbitWhileWalkingHandsTheHeadingBackOnRelease) {
    build({.thirdPerson = true, .shoulder = {0, 1.4f}});
    hub.setAxis(touch::Source::Script, touch::Axis::MoveY, 0.5f);
    stepSeconds(1);
    holdCamera(true);
    stepSeconds(0.5f);
    ASSERT_TRUE(rig->rotating);
    look->yaw = 120;  // the player drags the view round while holding the button
    stepSeconds(1);
    EXPECT_NEAR(engine::deltaAngle(camera->transform().eulerAngles().y, 120), 0, 1) << "the camera orbits";
    EXPECT_NEAR(engine::deltaAngle(pivot->transform().eulerAngles().y, 0), 0, 1) << "the heading stays";
    holdCamera(false);
    step();
    EXPECT_NEAR(engine::deltaAngle(look->yaw, 0), 0, 1);
}

TEST_F(CameraRigTest, LookingDownRaisesTheOrbitUntilItsLimit) {
    build({.thirdPerson = true, .shoulder = {0, 1.4f}});
    look->pitch = 60;  // down; the orbit goes only 25 down
    stepSeconds(2);
    const Vec3 offsetFromCentre = cameraPosition() - Vec3(0, 1.4f, 0);
    const float elevation = glm::degrees(std::asin(offsetFromCentre.y / glm::length(offsetFromCentre)));
    EXPECT_NEAR(elevation, 25, 0.5f) << "the camera above and behind, looking down";
}

}  // namespace
