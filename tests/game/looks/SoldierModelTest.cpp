// How a soldier moves as a figure: blend weights, the gait, the flinch and the
// fall, and the figure on a soldier following its animator and its death.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "game/looks/FigureAnimation.h"
#include "game/looks/SoldierModel.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/WeaponData.h"

namespace game {
namespace {

using engine::SceneObject;

// Tests the soldier's movement at two levels. The first tests drive a bare FigureAnimation by
// hand, choosing clips and stepping time, and read weights, phase and pose straight back. The
// later ones build a whole soldier in an engine scene, change its animator or damage it, step the
// engine, and measure where the joints end up in the world. A change therefore shows in the figure
// only after a step, while the bare animation already shows a hit in its pose before time moves.
float weightSum(const FigureAnimation& a) {
    float sum = 0;
    for (std::size_t i = 0; i < kFigureClipCount; ++i) sum += a.weight(static_cast<FigureClip>(i));
    return sum;
}

TEST(FigureAnimationTest, ANewClipBlendsInOverTheBlendTimeWhileTheWeightsSumToOne) {
    FigureAnimation a;
    EXPECT_FLOAT_EQ(a.weight(FigureClip::Idle), 1);
    a.play(FigureClip::Walk);
    // A quarter of the blend time, so four steps complete the blend exactly.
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
    // Two quarter steps bring Aim half-way in while Walk is still fading; Fire then starts on top
    // of both, and one more step gives it some weight before either has gone.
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
    // A step of zero seconds must leave the weights as they are, with no division by the elapsed
    // time.
    a.step(0);
    EXPECT_FLOAT_EQ(a.weight(FigureClip::Fire), fire);
}

TEST(FigureAnimationTest, TheGaitTurnsFasterRunningThanWalkingAndThePoseBlendsBetweenClips) {
    FigureAnimation walker, runner;
    walker.play(FigureClip::Walk);
    runner.play(FigureClip::Run);
    // Both get the same half second, 30 steps of 1/60, so the difference in phase comes from the
    // clip alone.
    for (int i = 0; i < 30; ++i) walker.step(1 / 60.f), runner.step(1 / 60.f);
    const float walked = walker.phase(), ran = runner.phase();
    EXPECT_GT(ran, walked);
    // Half-way between idle and aim, the shoulder is half-way between their poses.
    FigureAnimation a;
    a.play(FigureClip::Aim);
    // The easing must pass through one half at half the blend time, or the pose would not be the
    // plain average of the two clips.
    a.step(FigureAnimation::kBlendSeconds / 2);
    // Both reference poses are sampled at the animation's own phase after the step, so that only
    // the blend is compared.
    const float idle = clipPose(FigureClip::Idle, a.phase()).shoulderPitchR;
    const float aim = clipPose(FigureClip::Aim, a.phase()).shoulderPitchR;
    EXPECT_NEAR(a.pose().shoulderPitchR, (idle + aim) / 2, 0.5f);
}

TEST(FigureAnimationTest, AHitFlinchesBrieflyAndDeathFallsOnceAndForAll) {
    FigureAnimation a;
    const float upright = a.pose().spinePitch;
    a.hit();
    // Read without a step in between: the flinch is at work as soon as hit() returns. A smaller
    // spine pitch leans backwards.
    EXPECT_LT(a.pose().spinePitch, upright - 10) << "thrown back";
    a.step(FigureAnimation::kFlinchSeconds);
    EXPECT_FLOAT_EQ(a.flinch(), 0);
    EXPECT_NEAR(a.pose().spinePitch, clipPose(FigureClip::Idle, a.phase()).spinePitch, 1e-3) << "over";

    a.die();
    EXPECT_FLOAT_EQ(a.pose().fall, 0) << "the fall starts from standing";
    a.step(FigureAnimation::kFallSeconds / 2);
    EXPECT_GT(a.pose().fall, 0);
    // Half the time gives less than half the fall, which a linear fall would fail.
    EXPECT_LT(a.pose().fall, 0.5f) << "slow at first";
    a.play(FigureClip::Run);  // nothing brings a dead soldier back
    // With the half already stepped this makes one and a half fall times, so the value must stop
    // at 1 instead of running past it.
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
            if (gun) o.addComponent<fps::NpcWeapon>().weaponClass = *gun;
            o.addComponent<SoldierModel>();
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    SoldierModel& model() { return *e.findObject("Soldier")->getComponent<SoldierModel>(); }
    // The parts the figure shows, each as its shape and size on its joint.
    std::set<std::tuple<int, float, float, float>> shownParts() {
        std::vector<engine::MeshRenderer*> parts;
        e.findObject("Soldier")->collectInTree(parts);
        std::set<std::tuple<int, float, float, float>> shown;
        for (const engine::MeshRenderer* m : parts) {
            const engine::Vec3 size = m->object().transform().localScale();
            shown.insert({static_cast<int>(m->shape), size.x, size.y, size.z});
        }
        return shown;
    }
    engine::Vec3 worldOf(SoldierModel::Joint j) { return model().joint(j)->transform().position(); }

    int faction = 2;
    bool seen = true;
    std::optional<fps::WeaponClass> gun;  // the NPC weapon's class, if he carries one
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

// His gun decides his kit: a sniper, a machine-gunner and a shotgunner each show parts the
// rifleman does not, and the muzzle sits at the end of the gun he carries.
TEST(SoldierKitTest, EachClassShowsAKitOfItsOwn) {
    struct Kit {
        fps::WeaponClass gun;
        std::set<std::tuple<int, float, float, float>> parts;
        float muzzle;
    };
    std::vector<Kit> kits;
    for (const fps::WeaponClass gun : {fps::WeaponClass::Rifle, fps::WeaponClass::Sniper,
                                       fps::WeaponClass::MachineGun, fps::WeaponClass::Shotgun}) {
        struct One : SoldierModelTest {
            using SoldierModelTest::gun, SoldierModelTest::model, SoldierModelTest::SetUp,
                SoldierModelTest::shownParts;
            void TestBody() override {}
        } one;
        one.gun = gun;
        one.SetUp();
        kits.push_back({gun, one.shownParts(), one.model().muzzle()->transform().localPosition().z});
    }
    const Kit& rifleman = kits[0];
    for (std::size_t i = 1; i < kits.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(kits[i].gun));
        std::size_t own = 0;
        for (const auto& part : kits[i].parts) own += rifleman.parts.count(part) == 0;
        EXPECT_GE(own, 3u) << "parts of its own kit";
        EXPECT_NE(kits[i].muzzle, rifleman.muzzle);
    }
}

// Without an agent's behaviour setting it, the test drives the animator itself.
class PlainSoldierTest : public SoldierModelTest {
  protected:
    void SetUp() override {
        // Must come before the base SetUp, which builds the scene from it.
        faction = 0;
        SoldierModelTest::SetUp();
    }
};

TEST_F(PlainSoldierTest, TheAnimatorsStateLeadsAndAimingRaisesTheRifle) {
    auto& animator = *e.findObject("Soldier")->getComponent<engine::Animator>();
    // The y of a unit forward vector is the sine of the rifle's elevation: -0.4 is about 24
    // degrees below level, and 0.1 about 6 above.
    auto rifleDip = [&] { return model().joint(SoldierModel::Joint::Rifle)->transform().forward().y; };
    // Taken as a number before the state changes, to compare with the raised arm later.
    const float lowered = worldOf(SoldierModel::Joint::ElbowR).y;
    EXPECT_LT(rifleDip(), -0.4f) << "held low at rest";
    animator.setInteger("AnimState", 3);
    // Long enough for the animator to change state and for the figure's blend to finish, as the
    // weight of 1 below requires.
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
    damage.applyDamage({.damage = 30, .attackerPosition = {3, 1.5f, 12}});
    e.step();
    EXPECT_GT(model().animation().flinch(), 0.5f) << "a hit that does not kill flinches";
    damage.applyDamage({.damage = 100, .attackerPosition = {3, 1.5f, 12}});
    e.step();
    EXPECT_TRUE(model().animation().dead());
    EXPECT_GT(worldOf(SoldierModel::Joint::Neck).y, 1.3f) << "still upright the frame it dies";
    e.stepSeconds(FigureAnimation::kFallSeconds + 0.1f);
    const engine::Vec3 neck = worldOf(SoldierModel::Joint::Neck);
    EXPECT_LT(neck.y, 0.5f) << "lying on the ground";
    EXPECT_GT(neck.y, -0.2f) << "on it, not through it";
    EXPECT_NEAR(neck.x, 3, 0.3f) << "where it stood";
    EXPECT_LT(neck.z, 5) << "fallen backwards, away from the shot from ahead";
}

// The soldier at (3, 0, 5) faces +z: whichever side the killing shot comes from, he falls away
// from it, his head ending 1.2 m or more from his feet on the far side.
TEST_F(PlainSoldierTest, AKilledSoldierFallsAwayFromTheShot) {
    const struct {
        const char* from;
        engine::Vec3 shooter;
        engine::Vec3 fallsTowards;
    } cases[] = {
        {"ahead", {3, 1.5f, 20}, {0, 0, -1}},
        {"behind", {3, 1.5f, -10}, {0, 0, 1}},
        {"his right", {15, 1.5f, 5}, {-1, 0, 0}},
        {"his left, a little behind", {-9, 1.5f, 3}, {1, 0, 0.17f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        e.loadScene("T");
        e.step();
        e.findObject("Soldier")->getComponent<fps::NpcDamage>()->applyDamage(
            {.damage = 200, .attackerPosition = c.shooter});
        e.stepSeconds(FigureAnimation::kFallSeconds + 0.2f);
        engine::Vec3 lean = worldOf(SoldierModel::Joint::Neck) - engine::Vec3{3, 0, 5};
        lean.y = 0;
        EXPECT_GT(glm::length(lean), 1.2f) << "down on the ground";
        EXPECT_GT(glm::dot(glm::normalize(lean), glm::normalize(c.fallsTowards)), 0.95f);
    }
}

// A body lies a while, fades and goes, sooner at a lower look quality; brought back to life
// (its hit points given back) it stands again in full colour.
TEST_F(PlainSoldierTest, ABodyLiesThenFadesAndGoesAndARevivedSoldierStandsAgain) {
    auto& damage = *e.findObject("Soldier")->getComponent<fps::NpcDamage>();
    SceneObject* figure = model().joint(SoldierModel::Joint::Root);
    const auto alphaOfFirstPart = [&] {
        std::vector<engine::MeshRenderer*> parts;
        figure->collectInTree(parts, true);
        return parts.front()->color.a;
    };
    damage.applyDamage({.damage = 200});
    const float lying = FigureAnimation::kFallSeconds + model().bodySeconds;
    e.stepSeconds(lying - 0.5f);
    EXPECT_TRUE(figure->ownActive());
    EXPECT_FLOAT_EQ(alphaOfFirstPart(), 1) << "lying as a body";
    e.stepSeconds(0.5f + model().fadeSeconds / 2);
    EXPECT_GT(alphaOfFirstPart(), 0.2f);
    EXPECT_LT(alphaOfFirstPart(), 0.8f) << "fading";
    e.stepSeconds(model().fadeSeconds);
    EXPECT_FALSE(figure->ownActive()) << "gone";

    // Brought back as a spawner would: standing where he is, his hit points full.
    damage.hitPoints = 100;
    damage.transform().setLocalRotation({1, 0, 0, 0});
    e.step();
    EXPECT_TRUE(figure->ownActive());
    EXPECT_FALSE(model().animation().dead());
    EXPECT_FLOAT_EQ(alphaOfFirstPart(), 1);
    EXPECT_GT(worldOf(SoldierModel::Joint::Neck).y, 1.3f) << "standing";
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

    // Unseen, a body falls, lies and goes all the same.
    e.views().setSeeingEverything(false);
    e.findObject("Soldier")->getComponent<fps::NpcDamage>()->applyDamage({.damage = 200});
    e.stepSeconds(FigureAnimation::kFallSeconds + 0.1f);
    e.views().setSeeingEverything(true);
    e.step();
    EXPECT_LT(worldOf(SoldierModel::Joint::Neck).y, 0.5f) << "seen, it lies where it fell";
    e.views().setSeeingEverything(false);
    e.stepSeconds(model().bodySeconds + model().fadeSeconds);
    EXPECT_FALSE(model().joint(SoldierModel::Joint::Root)->ownActive()) << "gone while unseen";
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
        e.findObject("Soldier")->collectInTree(parts, true);  // every kit's, worn or put away
    }
    SoldierModel& model() { return *e.findObject("Soldier")->getComponent<SoldierModel>(); }
    void placeAt(engine::Vec3 at) {
        e.findObject("Soldier")->transform().setLocalPosition(at);
        e.step();
    }
    // Of the parts his kit wears (the other kits' are built but put away).
    std::size_t worn() const {
        return std::size_t(std::count_if(parts.begin(), parts.end(), [](auto* p) { return p->object().ownActive(); }));
    }
    std::size_t drawn() const {
        return std::size_t(std::count_if(parts.begin(), parts.end(),
                                         [](auto* p) { return p->object().ownActive() && p->enabled(); }));
    }
    std::size_t castingShadows() const {
        return std::size_t(std::count_if(parts.begin(), parts.end(), [](auto* p) {
            return p->object().ownActive() && p->enabled() && p->castsShadow;
        }));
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
    const std::size_t whole = worn();
    EXPECT_EQ(drawn(), whole) << "up close every part, as built";
    EXPECT_EQ(castingShadows(), whole);
    placeAt({0, 0, 20});
    EXPECT_EQ(drawn(), whole);
    const std::size_t shadows = castingShadows();
    EXPECT_LT(shadows, whole) << "the small parts' shadows go first";
    EXPECT_GT(shadows, 4u) << "the body's, the legs' and the head's stay";
    placeAt({0, 0, 40});
    const std::size_t middle = drawn();
    EXPECT_LT(middle, whole) << "the smallest parts are left out";
    EXPECT_GT(middle, whole / 2);
    EXPECT_LT(castingShadows(), shadows);
    placeAt({0, 0, 90});
    EXPECT_LT(drawn(), middle);
    EXPECT_GT(drawn(), 4u) << "the body, the legs, the head still show";
    EXPECT_EQ(castingShadows(), 0u) << "no shadow far away";
    // Out of view nothing changes; back near, the figure is whole again.
    placeAt({0, 0, -6});
    EXPECT_EQ(castingShadows(), 0u);
    placeAt({0, 0, 4});
    EXPECT_EQ(drawn(), whole);
    EXPECT_EQ(castingShadows(), whole);
}

}  // namespace
}  // namespace game
