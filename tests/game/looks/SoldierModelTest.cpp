// How a soldier moves as a figure: blend weights, the gait, the flinch and the
// fall, and the figure on a soldier following its animator and its death.
#include <gtest/gtest.h>

#include <numeric>

#include "game/looks/FigureAnimation.h"
#include "game/looks/SoldierModel.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/fps/NpcDamage.h"

namespace game {
namespace {

float weightSum(const FigureAnimation& a) {
    float sum = 0;
    for (std::size_t i = 0; i < kFigureClipCount; ++i) sum += a.weight(static_cast<FigureClip>(i));
    return sum;
}

TEST(FigureAnimationTest, ANewClipBlendsInOverTheBlendTimeWhileTheWeightsSumToOne) {
    FigureAnimation a;
    EXPECT_FLOAT_EQ(a.weight(FigureClip::Idle), 1);
    a.play(FigureClip::Walk);
    const float step = FigureAnimation::kBlendSeconds / 4;
    float walk = 0;
    for (int i = 1; i <= 4; ++i) {
        a.step(step);
        SCOPED_TRACE(i);
        EXPECT_NEAR(weightSum(a), 1, 1e-5);
        EXPECT_GT(a.weight(FigureClip::Walk), walk) << "eases in";
        walk = a.weight(FigureClip::Walk);
    }
    EXPECT_NEAR(walk, 1, 1e-4) << "fully in after the blend time";
    // Changing course half-way leaves three clips sharing the pose, still summing to 1.
    a.play(FigureClip::Aim);
    a.step(step);
    a.step(step);
    a.play(FigureClip::Fire);
    a.step(step);
    EXPECT_GT(a.weight(FigureClip::Walk), 0);
    EXPECT_GT(a.weight(FigureClip::Aim), 0);
    EXPECT_GT(a.weight(FigureClip::Fire), 0);
    EXPECT_NEAR(weightSum(a), 1, 1e-5);
    // A frozen game moves nothing.
    const float fire = a.weight(FigureClip::Fire);
    a.step(0);
    EXPECT_FLOAT_EQ(a.weight(FigureClip::Fire), fire);
}

TEST(FigureAnimationTest, TheGaitTurnsFasterRunningThanWalkingAndThePoseBlendsBetweenClips) {
    FigureAnimation walker, runner;
    walker.play(FigureClip::Walk);
    runner.play(FigureClip::Run);
    for (int i = 0; i < 30; ++i) walker.step(1 / 60.f), runner.step(1 / 60.f);
    const float walked = walker.phase(), ran = runner.phase();
    EXPECT_GT(ran, walked);
    // Half-way between idle and aim, the shoulder is half-way between their poses.
    FigureAnimation a;
    a.play(FigureClip::Aim);
    a.step(FigureAnimation::kBlendSeconds / 2);
    const float idle = clipPose(FigureClip::Idle, a.phase()).shoulderPitchR;
    const float aim = clipPose(FigureClip::Aim, a.phase()).shoulderPitchR;
    EXPECT_NEAR(a.pose().shoulderPitchR, (idle + aim) / 2, 0.5f);
}

TEST(FigureAnimationTest, AHitFlinchesBrieflyAndDeathFallsOnceAndForAll) {
    FigureAnimation a;
    const float upright = a.pose().spinePitch;
    a.hit();
    EXPECT_LT(a.pose().spinePitch, upright - 10) << "thrown back";
    a.step(FigureAnimation::kFlinchSeconds);
    EXPECT_FLOAT_EQ(a.flinch(), 0);
    EXPECT_NEAR(a.pose().spinePitch, clipPose(FigureClip::Idle, a.phase()).spinePitch, 1e-3) << "over";

    a.die();
    EXPECT_FLOAT_EQ(a.pose().fall, 0) << "the fall starts from standing";
    a.step(FigureAnimation::kFallSeconds / 2);
    EXPECT_GT(a.pose().fall, 0);
    EXPECT_LT(a.pose().fall, 0.5f) << "slow at first";
    a.play(FigureClip::Run);  // nothing brings a dead soldier back
    a.step(FigureAnimation::kFallSeconds);
    EXPECT_FLOAT_EQ(a.pose().fall, 1);
    a.step(10);
    EXPECT_FLOAT_EQ(a.pose().fall, 1) << "and it stays down";
    EXPECT_FLOAT_EQ(a.weight(FigureClip::Run), 0);
}

// A soldier as the prefab has it: an animator on AnimState, the damage component, an agent.
class SoldierModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.addSystem(std::make_unique<engine::AnimationSystem>());
        // No drawing shows these frames: the test asks for the figure as if seen up close.
        e.views().setSeeingEverything(seen);
        e.registerScene("T", [this](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            engine::SceneObject& o = s->createRoot("Soldier");
            o.transform().setLocalPosition({3, 0, 5});
            auto& animator = o.addComponent<engine::Animator>();
            animator.parameters = {"AnimState int 0"};
            animator.states = {"Idle 1 loop", "Walk 1 loop", "Run 0.7 loop", "Aim 1 loop"};
            animator.transitions = {"Any -> Idle when AnimState == 0", "Any -> Walk when AnimState == 1",
                                    "Any -> Run when AnimState == 2", "Any -> Aim when AnimState == 3"};
            o.addComponent<fps::NpcDamage>().hitPoints = 100;
            if (faction) o.addComponent<AI>().factionNum = faction;
            o.addComponent<SoldierModel>();
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    SoldierModel& model() { return *e.findObject("Soldier")->getComponent<SoldierModel>(); }
    engine::Vec3 worldOf(SoldierModel::Joint j) { return model().joint(j)->transform().position(); }

    int faction = 2;
    bool seen = true;
    engine::Engine e{{.quietLog = true}};
};

TEST_F(SoldierModelTest, TheFigureStandsOnTheSoldiersFeetInItsFactionsColour) {
    ASSERT_NE(model().joint(SoldierModel::Joint::Root), nullptr);
    std::vector<engine::MeshRenderer*> parts;
    e.findObject("Soldier")->collectInTree(parts);
    EXPECT_GT(parts.size(), 20u) << "helmet, head, torso, vest, arms, hands, legs, boots, rifle";
    const engine::Vec3 neck = worldOf(SoldierModel::Joint::Neck);
    EXPECT_NEAR(neck.x, 3, 0.1f);
    EXPECT_NEAR(neck.z, 5, 0.15f);
    EXPECT_GT(neck.y, 1.4f);
    EXPECT_LT(worldOf(SoldierModel::Joint::KneeL).y, 0.6f);
    const engine::Color red = model().enemyColor;
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const engine::MeshRenderer* m) {
        return m->color == red;
    })) << "the uniform in the enemy's colour";
    EXPECT_EQ(model().uniformColor(), red);
    e.findObject("Soldier")->getComponent<AI>()->factionNum = 1;
    EXPECT_EQ(model().uniformColor(), model().squadColor);
}

// Without an agent's behaviour setting it, the test drives the animator itself.
class PlainSoldierTest : public SoldierModelTest {
  protected:
    void SetUp() override {
        faction = 0;
        SoldierModelTest::SetUp();
    }
};

TEST_F(PlainSoldierTest, TheAnimatorsStateLeadsAndAimingRaisesTheRifle) {
    auto& animator = *e.findObject("Soldier")->getComponent<engine::Animator>();
    auto rifleDip = [&] { return model().joint(SoldierModel::Joint::Rifle)->transform().forward().y; };
    const float lowered = worldOf(SoldierModel::Joint::ElbowR).y;
    EXPECT_LT(rifleDip(), -0.4f) << "held low at rest";
    animator.setInteger("AnimState", 3);
    e.stepSeconds(0.5f);
    EXPECT_EQ(model().animation().playing(), FigureClip::Aim);
    EXPECT_NEAR(model().animation().weight(FigureClip::Aim), 1, 1e-4);
    EXPECT_NEAR(rifleDip(), 0, 0.1f) << "level along the line of sight";
    EXPECT_GT(worldOf(SoldierModel::Joint::ElbowR).y, lowered + 0.03f) << "the arm comes up";
    animator.setInteger("AnimState", 2);
    e.stepSeconds(0.5f);
    EXPECT_EQ(model().animation().playing(), FigureClip::Run);
}

TEST_F(PlainSoldierTest, AtDeathTheFigureFallsFromWhereItStoodToLieOnTheGround) {
    auto& damage = *e.findObject("Soldier")->getComponent<fps::NpcDamage>();
    damage.applyDamage({.damage = 30});
    e.step();
    EXPECT_GT(model().animation().flinch(), 0.5f) << "a hit that does not kill flinches";
    damage.applyDamage({.damage = 100});
    e.step();
    EXPECT_TRUE(model().animation().dead());
    EXPECT_GT(worldOf(SoldierModel::Joint::Neck).y, 1.3f) << "still upright the frame it dies";
    e.stepSeconds(FigureAnimation::kFallSeconds + 0.1f);
    const engine::Vec3 neck = worldOf(SoldierModel::Joint::Neck);
    EXPECT_LT(neck.y, 0.5f) << "lying on the ground";
    EXPECT_GT(neck.y, -0.2f) << "on it, not through it";
    EXPECT_NEAR(neck.x, 3, 0.3f) << "where it stood";
    EXPECT_LT(neck.z, 5) << "fallen backwards";
}

// Headless, nobody sees the figure: it keeps the pose it was last shown in while its animation
// goes on, and the first frame it is seen it stands as it would had it been seen all along.
TEST_F(PlainSoldierTest, AnUnseenFigureIsNotPosedButItsAnimationGoesOnAndItIsRightOnceSeen) {
    e.views().setSeeingEverything(false);
    auto& animator = *e.findObject("Soldier")->getComponent<engine::Animator>();
    auto rifleDip = [&] { return model().joint(SoldierModel::Joint::Rifle)->transform().forward().y; };
    const float atRest = rifleDip();
    animator.setInteger("AnimState", 3);
    e.stepSeconds(0.5f);
    EXPECT_NEAR(model().animation().weight(FigureClip::Aim), 1, 1e-4) << "the animation went on";
    EXPECT_FLOAT_EQ(rifleDip(), atRest) << "but the figure was not posed";
    e.views().setSeeingEverything(true);
    e.step();
    EXPECT_NEAR(rifleDip(), 0, 0.1f) << "seen, it aims as it should";
}

// A soldier ahead of a camera, as a drawing sees him: only figures in a camera's view are posed,
// and how many parts draw and whether they cast shadows follows the figure's size on the screen.
class SoldierInViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.addSystem(std::make_unique<engine::AnimationSystem>());
        e.views().setDrawn(true);
        e.views().setFrameSize(1280, 720);
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            auto& eye = s->createRoot("Camera");
            eye.transform().setLocalPosition({0, 1.6f, 0});
            eye.addComponent<engine::Camera>().fieldOfView = 60;
            auto& o = s->createRoot("Soldier");
            o.transform().setLocalPosition({0, 0, 5});
            auto& animator = o.addComponent<engine::Animator>();
            animator.parameters = {"AnimState int 0"};
            animator.states = {"Idle 1 loop", "Aim 1 loop"};
            animator.transitions = {"Any -> Idle when AnimState == 0", "Any -> Aim when AnimState == 3"};
            o.addComponent<SoldierModel>();
            return s;
        });
        e.loadScene("T");
        e.step();
        e.findObject("Soldier")->collectInTree(parts);
    }
    SoldierModel& model() { return *e.findObject("Soldier")->getComponent<SoldierModel>(); }
    void placeAt(engine::Vec3 at) {
        e.findObject("Soldier")->transform().setLocalPosition(at);
        e.step();
    }
    std::size_t drawn() const {
        return std::size_t(std::count_if(parts.begin(), parts.end(), [](auto* p) { return p->enabled(); }));
    }
    std::size_t castingShadows() const {
        return std::size_t(std::count_if(parts.begin(), parts.end(),
                                         [](auto* p) { return p->enabled() && p->castsShadow; }));
    }
    float rifleDip() { return model().joint(SoldierModel::Joint::Rifle)->transform().forward().y; }

    std::vector<engine::MeshRenderer*> parts;
    engine::Engine e{{.quietLog = true}};
};

TEST_F(SoldierInViewTest, OnlyAFigureSomeCameraMaySeeIsPosed) {
    e.findObject("Soldier")->getComponent<engine::Animator>()->setInteger("AnimState", 3);
    const struct {
        const char* where;
        engine::Vec3 at;
        bool posed;
    } cases[] = {
        {"behind the camera", {0, 0, -6}, false},
        {"far off to the side", {40, 0, 5}, false},
        {"beyond the far plane", {0, 0, 1100}, false},
        {"half out at the edge of the view", {11, 0, 10}, true},
        {"ahead", {0, 0, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        placeAt({0, 0, -6});
        model().joint(SoldierModel::Joint::Rifle)->transform().setLocalEulerAngles({45, 0, 0});
        placeAt(c.at);
        e.stepSeconds(0.3f);
        if (c.posed)
            EXPECT_NEAR(rifleDip(), 0, 0.1f);
        else
            EXPECT_LT(rifleDip(), -0.5f) << "left as it was";
    }
    // Nobody looks once the drawing has gone.
    e.views().setDrawn(false);
    model().joint(SoldierModel::Joint::Rifle)->transform().setLocalEulerAngles({45, 0, 0});
    e.step();
    EXPECT_LT(rifleDip(), -0.5f);
}

TEST_F(SoldierInViewTest, TheNearFigureIsDrawnWholeAndFarOnesInFewerPartsWithFewerShadows) {
    ASSERT_EQ(parts.size(), SoldierModel::kPartCount);
    EXPECT_EQ(drawn(), SoldierModel::kPartCount) << "up close every part, as built";
    EXPECT_EQ(castingShadows(), SoldierModel::kPartCount);
    placeAt({0, 0, 20});
    EXPECT_EQ(drawn(), SoldierModel::kPartCount);
    const std::size_t shadows = castingShadows();
    EXPECT_LT(shadows, SoldierModel::kPartCount) << "the small parts' shadows go first";
    EXPECT_GT(shadows, 4u) << "the body's, the legs' and the head's stay";
    placeAt({0, 0, 40});
    const std::size_t middle = drawn();
    EXPECT_LT(middle, SoldierModel::kPartCount) << "the smallest parts are left out";
    EXPECT_GT(middle, SoldierModel::kPartCount / 2);
    EXPECT_LT(castingShadows(), shadows);
    placeAt({0, 0, 90});
    EXPECT_LT(drawn(), middle);
    EXPECT_GT(drawn(), 4u) << "the body, the legs, the head still show";
    EXPECT_EQ(castingShadows(), 0u) << "no shadow far away";
    // Out of view nothing changes; back near, the figure is whole again.
    placeAt({0, 0, -6});
    EXPECT_EQ(castingShadows(), 0u);
    placeAt({0, 0, 4});
    EXPECT_EQ(drawn(), SoldierModel::kPartCount);
    EXPECT_EQ(castingShadows(), SoldierModel::kPartCount);
}

}  // namespace
}  // namespace game
