// Euler conventions, transforms through parents, and the smoothing helpers
// against values worked out by hand.
#include <gtest/gtest.h>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace {
using namespace engine;

void expectVec(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << "x";
    EXPECT_NEAR(got.y, want.y, tolerance) << "y";
    EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

TEST(EulerTest, YawTurnsForwardTowardRightAndPitchLooksDown) {
    expectVec(fromEuler({0, 90, 0}) * kForward, {1, 0, 0});
    expectVec(fromEuler({30, 0, 0}) * kForward, {0, -0.5f, 0.8660254f});
    // Pitch applies before yaw: the look tilts down, then swings right.
    expectVec(fromEuler({30, 90, 0}) * kForward, {0.8660254f, -0.5f, 0});
    // Roll applies first of all: up rolls to -x, then yaw carries it to +z.
    expectVec(fromEuler({0, 90, 90}) * kUp, {0, 0, 1});
    expectVec(fromEuler({0, 90, 90}) * kRight, {0, 1, 0});
}

TEST(EulerTest, ReadBackLiesInZeroTo360AndRoundTrips) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{45, 180, 0}, {45, 180, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vec3 e = toEuler(fromEuler(c.in));
        expectVec(e, c.out, 1e-3f);
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.f);
            EXPECT_LT(a, 360.f);
        }
    }
    // Straight down: yaw and roll cannot be told apart; the rotation must survive.
    const Quat down = fromEuler({90, 30, 0});
    expectVec(fromEuler(toEuler(down)) * kForward, down * kForward);
    expectVec(fromEuler(toEuler(down)) * kUp, down * kUp);
}

TEST(EulerTest, LookRotationFacesTheDirectionWithUpKept) {
    const Quat q = lookRotation({1, 0, 1});
    expectVec(q * kForward, glm::normalize(Vec3{1, 0, 1}));
    EXPECT_NEAR((q * kUp).y, 1.f, 1e-5f);
    expectVec(lookRotation({0, 0, 0}) * kForward, kForward);
    expectVec(lookRotation({0, 1, 0}) * kForward, kUp);  // forward parallel to up still works
}

TEST(TransformTest, WorldValuesFollowTheParentChain) {
    auto parent = std::make_shared<SceneObject>("P");
    auto child = std::make_shared<SceneObject>("C");
    parent->addChild(child);
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    child->transform().setLocalPosition({0, 0, 2});
    expectVec(child->transform().position(), {12, 0, 0});
    expectVec(child->transform().forward(), {1, 0, 0});
    const auto before = child->transform().version();
    parent->transform().setPosition({0, 0, 0});
    EXPECT_GT(child->transform().version(), before) << "a parent's move is the child's move";
    expectVec(child->transform().position(), {2, 0, 0});
    child->transform().setPosition({5, 1, 5});
    expectVec(child->transform().position(), {5, 1, 5});
    child->setParent(nullptr, true);
    expectVec(child->transform().position(), {5, 1, 5});
    expectVec(child->transform().eulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(SmoothingTest, LerpAndMoveTowardsClampAndStop) {
    EXPECT_FLOAT_EQ(lerp(0.f, 10.f, 1.5f), 10.f);
    EXPECT_FLOAT_EQ(lerp(0.f, 10.f, -1.f), 0.f);
    EXPECT_FLOAT_EQ(moveTowards(0.f, 10.f, 3.f), 3.f);
    EXPECT_FLOAT_EQ(moveTowards(9.f, 10.f, 3.f), 10.f);
    EXPECT_FLOAT_EQ(moveTowards(0.f, -10.f, 3.f), -3.f);
    expectVec(moveTowards(Vec3{0}, Vec3{3, 4, 0}, 2.5f), {1.5f, 2, 0});
    EXPECT_NEAR(angleBetween(slerp(Quat(1, 0, 0, 0), fromEuler({0, 90, 0}), 2.f), fromEuler({0, 90, 0})), 0.f,
                1e-2f);
    EXPECT_FLOAT_EQ(deltaAngle(350.f, 10.f), 20.f);
    EXPECT_FLOAT_EQ(deltaAngle(10.f, 350.f), -20.f);
}

TEST(SmoothingTest, SmoothDampMatchesTheSpringWorkedByHand) {
    // omega = 2, x = 0.2, decay = 1 / 1.22108 = 0.818947
    float v = 0;
    EXPECT_NEAR(smoothDamp(0.f, 10.f, v, 1.f, kInfinity, 0.1f), 0.172640f, 1e-5f);
    EXPECT_NEAR(v, 3.275789f, 1e-5f);
    // Change limited to maxSpeed × smoothTime = 1.
    v = 0;
    EXPECT_NEAR(smoothDamp(0.f, 10.f, v, 1.f, 1.f, 0.1f), 0.0172640f, 1e-6f);
    EXPECT_NEAR(v, 0.3275789f, 1e-6f);
    // Never past the target, and the velocity stops with it.
    v = 100;
    EXPECT_FLOAT_EQ(smoothDamp(9.9f, 10.f, v, 0.1f, kInfinity, 0.1f), 10.f);
    EXPECT_FLOAT_EQ(v, 0.f);
    // A zero smooth time is raised to 0.0001 rather than dividing by zero.
    v = 0;
    EXPECT_NEAR(smoothDamp(0.f, 1.f, v, 0.f, kInfinity, 0.016f), 1.f, 1e-3f);
}

TEST(SmoothingTest, VectorSmoothDampWorksPerComponent) {
    Vec3 v{0};
    const Vec3 r = smoothDamp(Vec3{0, 0, 0}, Vec3{10, -10, 0}, v, 1.f, kInfinity, 0.1f);
    expectVec(r, {0.17264f, -0.17264f, 0}, 1e-4f);
    expectVec(v, {3.275789f, -3.275789f, 0}, 1e-4f);
}

}  // namespace
