// Switching views: the camera button's press, tap and hold, and scoped weapons that show first
// person while they zoom.
#include <gtest/gtest.h>

#include "game/camera/CameraRigScene.h"

namespace {
using namespace camtest;

struct ButtonCase {
    const char* name;
    bool startInThirdPerson;
    int heldFrames;  // frames on which the button is held, the press frame first
    bool allowFirstPerson, allowThirdPerson;
    bool glides;      // the release starts the glide back to first person
    bool endsInThirdPerson;
};

class CameraButtonTest : public CameraRigTest, public ::testing::WithParamInterface<ButtonCase> {};

// At 64 frames a second every time is exact, so the tap window of 30 frame times has a sharp
// edge: let go after 29 frames it is a tap, after 30 it is not.
TEST_P(CameraButtonTest, APressSwitchesToThirdPersonATapGlidesBackAHoldOrbits) {
    const ButtonCase& c = GetParam();
    build({.thirdPerson = c.startInThirdPerson, .frameTime = 1.f / 64});
    rig->allowFirstPerson = c.allowFirstPerson;
    rig->allowThirdPerson = c.allowThirdPerson;
    stepSeconds(1);
    const float zoomBefore = rig->zoomDistance;

    holdCamera(true);
    step();
    EXPECT_EQ(rig->thirdPersonActive, c.startInThirdPerson || c.allowThirdPerson) << "on the press frame";
    step(c.heldFrames - 1);
    const bool orbiting = rig->thirdPersonActive && c.heldFrames > 13 && c.allowThirdPerson;
    EXPECT_EQ(rig->rotating, orbiting) << "held over 0.2 s in third person";
    if (c.startInThirdPerson) {
        EXPECT_FLOAT_EQ(rig->zoomDistance, zoomBefore) << "no glide while held";
    }

    holdCamera(false);
    step();
    EXPECT_FALSE(rig->rotating);
    if (c.glides) {
        EXPECT_FLOAT_EQ(rig->zoomDistance, rig->tpModeSwitchZoomDist) << "glide from the release frame";
    }
    stepSeconds(1);
    EXPECT_EQ(rig->thirdPersonActive, c.endsInThirdPerson);
}

INSTANTIATE_TEST_SUITE_P(
    Rig, CameraButtonTest,
    ::testing::Values(ButtonCase{"PressInFirstPerson", false, 1, true, true, false, true},
                      ButtonCase{"LongPressInFirstPerson", false, 60, true, true, false, true},
                      ButtonCase{"TapInThirdPerson", true, 1, true, true, true, false},
                      ButtonCase{"HeldOneFrameShortOfTheWindow", true, 29, true, true, true, false},
                      ButtonCase{"HeldForTheWholeWindow", true, 30, true, true, false, true},
                      ButtonCase{"FirstPersonNotAllowed", true, 1, false, true, false, true},
                      ButtonCase{"ThirdPersonNotAllowed", false, 1, true, false, false, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Third person starts 0.45 from the orbit centre (0.3 sprinting) and pulls out toward 6.5 by
// 9 × the frame time a frame: on the entry frame 0.45 + 6.05 × 0.15, or 0.3 + 6.2 × 0.15.
TEST_F(CameraRigTest, SprintingIntoThirdPersonStartsTheCameraCloser) {
    for (const auto& [sprinting, entry] : {std::pair{false, 1.3575f}, std::pair{true, 1.23f}}) {
        build({.shoulder = {0, 1.4f}});
        stepSeconds(1);
        body->sprinting = sprinting;
        holdCamera(true);
        step();
        holdCamera(false);
        EXPECT_NEAR(cameraDistance(), entry, 1e-3) << (sprinting ? "sprinting" : "walking");
    }
}

TEST_F(CameraRigTest, TheGlideFromTheEntryDistanceTakesAbout035Seconds) {
    build({.thirdPerson = true});
    stepSeconds(2);
    pressCamera(1);
    int frames = 1;
    while (rig->thirdPersonActive && frames < 120) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.f, 0.35f, 0.05f);
    step();
    EXPECT_NEAR(glm::distance(cameraPosition(), Vec3(0, 1.6f, 0)), 0, 0.05f) << "at the eye";
}

TEST_F(CameraRigTest, BackInFirstPersonTheLookTakesTheOrbitsAnglesWithoutRecoil) {
    build({.thirdPerson = true});
    stepSeconds(1);
    look->yaw = 45;
    look->pitch = 10;        // down
    look->recoilPitch = -3;  // kicked up
    look->recoilYaw = 2;
    stepSeconds(1);
    pressCamera(1);
    stepSeconds(1);
    ASSERT_FALSE(rig->thirdPersonActive);
    EXPECT_FLOAT_EQ(look->yaw, 45);
    EXPECT_FLOAT_EQ(look->pitch, 7);
    EXPECT_FLOAT_EQ(look->recoilPitch, 0);
    EXPECT_FLOAT_EQ(look->recoilYaw, 0);
    EXPECT_NEAR(engine::angleBetween(pivot->transform().rotation(), engine::fromEuler({7, 45, 0})), 0, 0.01f);
}

// The look turns the pivot only while the rig is not orbiting freely; an idle third person
// ends in a free orbit, and first person must give the pivot back to the look.
TEST_F(CameraRigTest, AfterAnIdleOrbitTheLookTurnsTheViewAgainInFirstPerson) {
    build({.thirdPerson = true});
    look->input = input;  // the look runs for real here; the rig enables it in first person
    stepSeconds(1);
    pressCamera(1);
    stepSeconds(1);
    ASSERT_FALSE(rig->thirdPersonActive);
    const float yawBefore = pivot->transform().eulerAngles().y;
    hub.addAxis(touch::Source::Script, touch::Axis::LookX, 100);  // 15 degrees at the defaults
    step();
    EXPECT_NEAR(engine::deltaAngle(yawBefore, pivot->transform().eulerAngles().y), 15, 0.01f);
}

// --- Scoped weapons ----------------------------------------------------------------------------

struct ScopeCase {
    const char* name;
    bool scoped;
    float sinceSwitch;  // the gun is ready 0.5 s after a switch
    bool firstPersonWhileZoomed;
};

class ScopeTest : public CameraRigTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(ScopeTest, AReadyScopedGunShowsFirstPersonWhileZoomedAndGivesThirdPersonBack) {
    const ScopeCase& c = GetParam();
    build({.thirdPerson = true, .shoulder = {0, 1.4f}});
    stepSeconds(1);
    gun->fpWhenZoomed = c.scoped;
    inventory->lastSwitchTime = static_cast<float>(e.clock().now()) - c.sinceSwitch;
    character->zoomed = true;
    step();
    EXPECT_EQ(!rig->thirdPersonActive, c.firstPersonWhileZoomed) << "on the first zoomed frame";
    if (c.firstPersonWhileZoomed) {
        EXPECT_NEAR(glm::distance(cameraPosition(), Vec3(0, 1.6f, 0)), 0, 0.01f) << "at the eye, no glide";
    }
    step(10);
    EXPECT_EQ(!rig->thirdPersonActive, c.firstPersonWhileZoomed);

    character->zoomed = false;
    step();
    EXPECT_TRUE(rig->thirdPersonActive) << "third person on the frame the zoom ends";
    if (c.firstPersonWhileZoomed) {
        EXPECT_LT(cameraDistance(), 1.5f) << "starting close";
    }
    stepSeconds(1.5f);
    EXPECT_NEAR(cameraDistance(), 6.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rig, ScopeTest,
                         ::testing::Values(ScopeCase{"ScopedAndReady", true, 2, true},
                                           ScopeCase{"ScopedJustSwitched", true, 0.1f, false},
                                           ScopeCase{"NotScoped", false, 2, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CameraRigTest, ChangingToAnUnscopedGunWhileScopedStaysInFirstPerson) {
    build({.thirdPerson = true});
    stepSeconds(1);
    gun->fpWhenZoomed = true;
    character->zoomed = true;
    step();
    ASSERT_FALSE(rig->thirdPersonActive);
    gun->fpWhenZoomed = false;  // as if the hand now held another gun
    step();
    character->zoomed = false;
    stepSeconds(1);
    EXPECT_FALSE(rig->thirdPersonActive);
}

}  // namespace
