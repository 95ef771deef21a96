// The rig in first person: the eye follows the player smoothly except after a forced move, the
// weapon dips once on landing, and frames without time or with a hitch leave a sane camera.
#include <gtest/gtest.h>

#include <limits>

#include "game/camera/CameraRigScene.h"

namespace {
using namespace camtest;

TEST_F(CameraRigTest, TheRigOnTheMainCameraIsHowThePlayerIsFound) {
    build();
    EXPECT_EQ(game::CameraControl::onMainCamera(e), rig);
    EXPECT_EQ(rig->playerObj.get(), playerObject);
    EXPECT_EQ(rig->weaponObj.get(), e.findObject("Look Pivot/Main Camera/Weapon"));
}

TEST_F(CameraRigTest, TheEyeSitsAtTheBodysCameraHeightAboveThePlayer) {
    build();
    playerObject->transform().setPosition({3, 0, 4});
    stepSeconds(2);
    EXPECT_NEAR(glm::distance(cameraPosition(), Vec3(3, 1.6f, 4)), 0, 1e-3);
    EXPECT_EQ(pivot->transform().position(), cameraPosition());
}

// Past the start-up hold the smooth time climbs at 1 per second to camSmoothSpeed, and slides
// on to a near rigid 0.01 while the player is under another parent (a vehicle, a lift).
TEST_F(CameraRigTest, TheSmoothTimeSlidesAtOnePerSecondToItsTarget) {
    build({.frameTime = 1.f / 64});  // exact times: the hold ends on the frame at 48/64 s
    step(46);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 0) << "held at 0 while the clock is below 0.75 s";
    step(2);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 2.f / 64);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 0.075f);
    playerObject->setParent(e.findObject("Lift"));
    step(2);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 0.075f - 2.f / 64);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 0.01f);
    playerObject->setParent(nullptr);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 0.075f) << "back in its place";
}

TEST_F(CameraRigTest, AfterAForcedMoveTheEyeFollowsRigidlyFor075Seconds) {
    build();
    stepSeconds(2);
    // A teleport: the player moves and the rig is told.
    playerObject->transform().setPosition({20, 0, 0});
    rig->movingTime = static_cast<float>(e.clock().now());
    step();
    EXPECT_NEAR(glm::distance(rig->tempLerpPos, Vec3(20, 0, 0)), 0, 1e-3);
    // Walking on during the hold, the eye stays exactly on the player.
    for (int i = 0; i < 40; ++i) {
        playerObject->transform().setPosition({20, 0, 0.1f * i});
        step();
        ASSERT_NEAR(glm::distance(rig->tempLerpPos, playerPosition()), 0, 1e-4) << "frame " << i;
    }
    stepSeconds(0.3f);  // hold over, smoothing back
    playerObject->transform().setPosition({20, 0, 10});
    step();
    EXPECT_GT(glm::distance(rig->tempLerpPos, playerPosition()), 0.5f) << "smoothed again";
}

TEST_F(CameraRigTest, JustAfterAWorldRecenterTheEyeSnapsToThePlayer) {
    build({.worldRecenter = true});
    stepSeconds(2);
    ASSERT_FLOAT_EQ(rig->lerpSpeedAmt, 0.075f);
    playerObject->transform().setPosition({-50, 0, 30});  // the world moved back under him
    playerObject->getComponent<fps::WorldRecenter>()->lastRecenterTime = static_cast<float>(e.clock().now());
    step();
    EXPECT_NEAR(glm::distance(rig->tempLerpPos, playerPosition()), 0, 1e-3);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, 0.075f) << "the smooth time is left as it was";
    stepSeconds(0.2f);
    playerObject->transform().setPosition({-40, 0, 30});
    step();
    EXPECT_GT(glm::distance(rig->tempLerpPos, playerPosition()), 1) << "smoothed again after 0.1 s";
}

// Angles set from outside stay until the camera's animation state has played out.
TEST_F(CameraRigTest, ExtraCameraAnglesLastUntilTheAnimationHasPlayedOut) {
    build({.cameraShake = true});
    stepSeconds(1.5f);
    camera->getComponent<engine::Animator>()->play("Shake");
    rig->CameraAnglesAnim = {0, 0, 2};
    stepSeconds(0.4f);
    EXPECT_EQ(rig->CameraAnglesAnim, Vec3(0, 0, 2));
    EXPECT_GT(engine::deltaAngle(0, camera->transform().localEulerAngles().z), 10) << "the extra roll shows";
    stepSeconds(0.2f);
    EXPECT_EQ(rig->CameraAnglesAnim, Vec3(0));
}

TEST_F(CameraRigTest, LeaningShiftsTheEyeAndSettlesTheRollAtThreeTimesTheLean) {
    build();
    stepSeconds(1.5f);
    body->leanAmt = 1;
    body->leanPos = 0.4f;
    stepSeconds(3);
    EXPECT_NEAR(cameraPosition().x, 0.4f, 1e-3);
    const float roll = engine::deltaAngle(0, camera->transform().localEulerAngles().z);
    EXPECT_NEAR(roll, -3, 0.1);
}

// --- Landing dip -----------------------------------------------------------------------------

struct DipCase {
    const char* name;
    bool zoomed;
    float deepest;  // weapon dip at the bottom: -0.175 × 0.3, or × 0.1 zoomed
};

class LandingTest : public CameraRigTest {
  protected:
    // Lands after a fall and records the weapon dip handed to the aim component each frame;
    // `forcedMove`: the player is teleported as he lands.
    std::vector<float> landAndRecord(bool forcedMove = false) {
        body->fallingDistance = 3;
        step(30);
        body->fallingDistance = 0;
        if (forcedMove) rig->movingTime = static_cast<float>(e.clock().now());
        std::vector<float> dip;
        for (int i = 0; i < 30; ++i) {
            step();
            dip.push_back(aim->jumpAmt);
        }
        return dip;
    }
};

class LandingDipTest : public LandingTest, public ::testing::WithParamInterface<DipCase> {};

TEST_P(LandingDipTest, OneDipOf035SecondsDownAndBackUp) {
    const DipCase& c = GetParam();
    build();
    character->zoomed = c.zoomed;
    stepSeconds(1);
    const std::vector<float> dip = landAndRecord();
    const float deepest = *std::min_element(dip.begin(), dip.end());
    EXPECT_NEAR(deepest, c.deepest, 0.006);
    EXPECT_NEAR(dip[10], deepest, 0.006) << "deepest half way through";
    EXPECT_FLOAT_EQ(dip[22], 0) << "over after 0.35 s";
    EXPECT_FLOAT_EQ(dip.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rig, LandingDipTest,
                         ::testing::Values(DipCase{"Hip", false, -0.175f * 0.3f},
                                           DipCase{"Zoomed", true, -0.175f * 0.1f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LandingTest, LandingAgainBeforeTheDipEndsStartsNoNewOne) {
    build();
    stepSeconds(1);
    body->fallingDistance = 3;
    step(30);
    body->fallingDistance = 0;
    step(10);
    body->fallingDistance = 3;  // a hop, shorter than the dip
    step(2);
    body->fallingDistance = 0;
    step(12);
    EXPECT_FLOAT_EQ(aim->jumpAmt, 0);
}

TEST_F(LandingTest, NoDipDuringTheHoldAfterAForcedMove) {
    build();
    stepSeconds(1);
    const std::vector<float> dip = landAndRecord(true);
    EXPECT_EQ(*std::min_element(dip.begin(), dip.end()), 0);
}

// --- Frames without time, hitches and bad input -----------------------------------------------

TEST_F(CameraRigTest, APausedOrEmptyFrameLeavesTheCameraWhereItIs) {
    build();
    stepSeconds(2);
    playerObject->transform().setPosition({5, 0, 5});
    const Vec3 before = cameraPosition();
    const engine::Quat turned = camera->transform().rotation();
    e.frame(0);
    EXPECT_EQ(cameraPosition(), before);
    e.clock().setTimeScale(0);
    step(10);
    EXPECT_EQ(cameraPosition(), before);
    EXPECT_EQ(camera->transform().rotation(), turned);
}

struct HitchCase {
    const char* name;
    bool thirdPerson;
    float lean;
};

class HitchTest : public CameraRigTest, public ::testing::WithParamInterface<HitchCase> {};

// A 10 s hitch (the clock cuts it to its longest frame) ends with the camera placed and its
// roll where a steady lean puts it, not spun past it.
TEST_P(HitchTest, ATenSecondFrameLeavesAFiniteSettledCamera) {
    const HitchCase& c = GetParam();
    build({.thirdPerson = c.thirdPerson});
    body->leanAmt = c.lean;
    stepSeconds(0.5f);
    e.frame(10);
    EXPECT_TRUE(finite(cameraPosition()));
    EXPECT_TRUE(finite(pivot->transform().position()));
    const engine::Quat r = camera->transform().rotation();
    EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
    if (!c.thirdPerson) {
        const float roll = engine::deltaAngle(0, camera->transform().localEulerAngles().z);
        EXPECT_NEAR(roll, -3 * c.lean, 0.5);
    }
    e.frame(0);
    step(5);
    EXPECT_TRUE(finite(cameraPosition()));
}

INSTANTIATE_TEST_SUITE_P(Rig, HitchTest,
                         ::testing::Values(HitchCase{"FirstPerson", false, 0}, HitchCase{"Leaning", false, 1},
                                           HitchCase{"ThirdPerson", true, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class NotANumberTest : public CameraRigTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotANumberTest, APlayerPositionThatIsNotANumberKeepsTheLastGoodPlacement) {
    const bool thirdPerson = GetParam();
    build({.thirdPerson = thirdPerson, .shoulder = {0, 1.4f}});
    stepSeconds(2);
    const Vec3 before = cameraPosition();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    playerObject->transform().setPosition({nan, 0, 0});
    step(3);
    EXPECT_NEAR(glm::distance(cameraPosition(), before), 0, 1e-4);
    playerObject->transform().setPosition({1, 0, 0});
    stepSeconds(1);
    EXPECT_NEAR(glm::distance(cameraPosition(), before + Vec3(1, 0, 0)), 0, 1e-2) << "follows again";
}

INSTANTIATE_TEST_SUITE_P(Rig, NotANumberTest, ::testing::Values(false, true),
                         [](const auto& testInfo) { return testInfo.param ? "ThirdPerson" : "FirstPerson"; });

TEST_F(CameraRigTest, AMissingPieceOfThePlayerIsNamedOnceAndTheCameraStays) {
    e.registerScene("Broken", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Broken");
        SceneObject& playerNode = scene->createRoot("Player");
        SceneObject& pivotNode = scene->createRoot("Pivot");
        auto cameraNode = std::make_shared<SceneObject>("Cam");
        cameraNode->setTag(engine::kMainCameraTag);
        cameraNode->addComponent<game::CameraControl>().playerObj = &playerNode;
        cameraNode->transform().setLocalPosition({1, 2, 3});
        pivotNode.addChild(cameraNode);
        return scene;
    });
    e.loadScene("Broken");
    step(5);
    EXPECT_TRUE(e.log().contains("CameraControl on \"Pivot/Cam\": missing the player character on playerObj"));
    EXPECT_EQ(e.findObject("Pivot/Cam")->transform().position(), Vec3(1, 2, 3));
}

}  // namespace
