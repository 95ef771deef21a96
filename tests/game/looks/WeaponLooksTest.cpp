// The gun in view and what the player's shots leave in the world: how the gun moves for a shot,
// a reload and a draw; the effect rings; the model of the gun in hand with its flash; tracers and
// puffs where rounds end and the marks they leave, from pooled objects; the red glow of a hit.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "game/common/SavedKeys.h"
#include "game/looks/EffectRing.h"
#include "game/looks/ImpactMarks.h"
#include "game/looks/ShotEffects.h"
#include "game/looks/WeaponModel.h"
#include "game/looks/WeaponMotion.h"
#include "platform/engine/looks/LookQuality.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/fps/HurtVignette.h"
#include "platform/engine/ui/Image.h"
#include "support/PlayerFixture.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Checks the gun's motion and the traces of a shot on two levels. The pose and ring tests need no
// scene: they fill a WeaponMotionState by hand and read what weaponPose returns, or hand plain
// times to an EffectRing. The later tests run the player fixture's engine, where a tap on Fire is
// followed by a step before the gun, the model in view and the effects under "Shot Effects" are
// read. The last one wires a vignette to the player's character and follows its alpha through two
// hits.
TEST(WeaponMotionTest, AShotKicksTheGunBackAndUpAndItEasesBackToRest) {
    WeaponMotionState s;
    s.recoilPitch = 1;
    s.sinceShot = 0;
    const WeaponPose atShot = weaponPose(s);
    EXPECT_LT(atShot.offset.z, 0) << "back toward the eye";
    EXPECT_LT(atShot.angles.x, 0) << "muzzle up (positive pitch looks down)";
    float back = atShot.offset.z;
    // Each sample is compared with the one before it, starting from the pose at the shot. The
    // offset must therefore rise strictly towards 0; a curve that stood still between 0.03 and
    // 0.08 would fail as well.
    for (const float t : {0.03f, 0.08f, 0.15f}) {
        s.sinceShot = t;
        const float now = weaponPose(s).offset.z;
        EXPECT_GT(now, back) << "eases forward at " << t;
        back = now;
    }
    s.sinceShot = 0.6f;
    EXPECT_NEAR(weaponPose(s).offset.z, 0, 1e-3);
    EXPECT_NEAR(weaponPose(s).angles.x, 0, 0.01f);

    // A harder gun kicks further, up to the limit.
    const WeaponMotionSettings k;
    // Back to the instant of the shot, because at 0.6 s the kick has died away and a gun of recoil
    // 4 could not be told from one of recoil 1.
    s.sinceShot = 0;
    s.recoilPitch = 4;
    EXPECT_LT(weaponPose(s).offset.z, atShot.offset.z);
    // A recoil far past the limit must land exactly on it. The limits are read from default
    // settings, so retuning them needs no new numbers here.
    s.recoilPitch = 100;
    EXPECT_FLOAT_EQ(weaponPose(s).offset.z, -k.maxKickBack);
    EXPECT_FLOAT_EQ(weaponPose(s).angles.x, -k.maxKickPitch);
}

TEST(WeaponMotionTest, AReloadDipsAndRollsTheGunWithTheMagazineOutInTheMiddle) {
    WeaponMotionState s;
    s.reloading = true;
    struct Case {
        float progress;
        bool lowered, magazineOut;
    };
    // The order of the motion is in these five points: level at 0, lowered at 0.1, magazine out at
    // 0.5, still lowered but with the magazine back at 0.9, level again at 1. The magazine thus
    // moves only while the gun is down.
    for (const Case c : {Case{0, false, false}, Case{0.1f, true, false}, Case{0.5f, true, true},
                         Case{0.9f, true, false}, Case{1, false, false}}) {
        SCOPED_TRACE(c.progress);
        s.reloadProgress = c.progress;
        const WeaponPose p = weaponPose(s);
        // Comparing two booleans fails in both directions: when the dip is missing and when it
        // shows at a progress where the gun should be level. The small margin keeps rounding from
        // counting as a dip.
        EXPECT_EQ(p.offset.y < -1e-3f, c.lowered);
        EXPECT_EQ(p.angles.z > 0.5f, c.lowered) << "rolled while lowered";
        EXPECT_EQ(p.magazineDrop > 0.02f, c.magazineOut);
    }
}

TEST(WeaponMotionTest, AfterASwitchTheGunRisesFromBelowOverItsReadyTime) {
    WeaponMotionState s;
    s.readyTime = 0.6f;
    s.sinceSwitch = 0;
    const WeaponPose drawn = weaponPose(s);
    EXPECT_LT(drawn.offset.y, -0.1f);
    EXPECT_GT(drawn.angles.x, 10) << "muzzle down as it comes up";
    // Half of the 0.6 s ready time: the gun must be higher than at the start. At the full 0.6 s it
    // must have arrived exactly.
    s.sinceSwitch = 0.3f;
    EXPECT_GT(weaponPose(s).offset.y, drawn.offset.y);
    s.sinceSwitch = 0.6f;
    EXPECT_FLOAT_EQ(weaponPose(s).offset.y, 0);
}

TEST(WeaponMotionTest, WalkingSwingsTheGunWithTheStrideAndStandingKeepsItStill) {
    WeaponMotionState s;
    s.walkSpeed = 4;
    // Measures the width of the sideways swing over 6 metres of walking, sampled every 0.1, so the
    // result does not hang on where in the stride a sample falls. It writes speed and walked into
    // the shared state on each call.
    const auto across = [&](float speed) {
        s.speed = speed;
        // The bounds start crossed over, so the first sample replaces both as long as offsets stay
        // between -1 and 1.
        float least = 1, most = -1;
        for (float metres = 0; metres < 6; metres += 0.1f) {
            s.walked = metres;
            least = std::min(least, weaponPose(s).offset.x);
            most = std::max(most, weaponPose(s).offset.x);
        }
        return most - least;
    };
    EXPECT_FLOAT_EQ(across(0), 0) << "standing";
    const float walking = across(4);
    EXPECT_GT(walking, 0.01f);
    EXPECT_GT(across(7), walking) << "running swings more";
    // The swing has to stop growing by speed 8, twice the walk speed set above; the tiny allowance
    // is for float rounding.
    EXPECT_LE(across(100), across(8) + 1e-6f) << "up to a limit";
}

TEST(EffectRingTest, EffectsTakeTheSlotUsedLongestAgoAndTheRingNeverGrows) {
    EffectRing ring(3);
    EXPECT_EQ(ring.take(1.0), 0u);
    EXPECT_EQ(ring.take(1.1), 1u);
    EXPECT_EQ(ring.take(1.2), 2u);
    EXPECT_EQ(ring.take(1.3), 0u) << "the fourth reuses the first";
    EXPECT_EQ(ring.size(), 3u);
    // Slot 0 was taken again at 1.3, so at 1.5 its age is 0.2 and not the 0.5 of its first use.
    // Slot 2 keeps its time of 1.2 and is about 0.3 old.
    EXPECT_NEAR(ring.age(0, 1.5), 0.2, 1e-9);
    EXPECT_GT(ring.age(2, 1.5), 0.29);
    // Even at time 0 an unused slot must count as very old, so that it cannot pass for an effect
    // that has just begun.
    EXPECT_GT(EffectRing(2).age(1, 0), 1e6) << "a slot never taken is long gone";
}

// The player of the fixture with the gun in view and the shot effects as the gameplay scene has
// them, facing a wall 10 units ahead and a soldier to the right.
class ShotLooksTest : public playertest::PlayerTest {
  protected:
    void SetUp() override {
        load([](engine::Scene& s) {
            playertest::box(s, "Wall", {0, 1.5f, 10}, {20, 3, 1});
            playertest::soldier(s, "Soldier", {6, 0, 5});
        });
        SceneObject& weapon = *e.findObject("Player/FPS Camera/Main Camera/Weapon");
        SceneObject& gunObject = e.createObject("Gun Model", &weapon);
        model = &gunObject.addComponent<WeaponModel>();
        effects = &weapon.addComponent<ShotEffects>();
        // The inventory and the model are linked before any time passes, so the effects find both
        // from their first step.
        effects->weapons = &inventory();
        effects->viewModel = model;
        seconds(1);  // the gun is ready
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to fire a
        // gun that is not ready.
        ASSERT_TRUE(gun().canFire());
    }
    SceneObject& effectsRoot() { return *e.findObject("Shot Effects"); }
    // The shown effects of one kind under the effects' root.
    std::vector<SceneObject*> shown(std::string_view name) {
        std::vector<SceneObject*> found;
        // Effects that are put away stay children of the root and are only switched off, so the
        // active flag, not the number of children, tells what is in view.
        for (const auto& o : effectsRoot().children())
            if (o->name() == name && o->ownActive()) found.push_back(o.get());
        return found;
    }
    void fireOnce() {
        // The tap only gives the input; the step after it lets the gun fire and the effects
        // answer, so callers can read the results at once.
        tap(touch::Action::Fire);
        e.step();
    }

    WeaponModel* model = nullptr;
    ShotEffects* effects = nullptr;
};

TEST_F(ShotLooksTest, TheGunInHandShowsItsClassModelAndItsFlashOnlyJustAfterAShot) {
    ASSERT_EQ(model->shownClass, static_cast<int>(gun().stats.weaponClass));
    ASSERT_NE(model->muzzle(), nullptr);
    EXPECT_FALSE(model->flashShown);
    fireOnce();
    EXPECT_TRUE(model->flashShown);
    seconds(0.2f);
    EXPECT_FALSE(model->flashShown);

    // The class is changed on the same gun, without a weapon switch, so the model has to notice it
    // from the stats on the next step.
    gun().stats.weaponClass = fps::WeaponClass::Pistol;
    e.step();
    EXPECT_EQ(model->shownClass, static_cast<int>(fps::WeaponClass::Pistol));
    int modelsShown = 0;
    for (const auto& o : model->object().children()) modelsShown += o->ownActive() ? 1 : 0;
    EXPECT_EQ(modelsShown, 1) << "one model at a time";
}

// A gun of the weapon data may wear a finish of its own on its class's model: the furniture takes
// it, the steel keeps its colour, and a gun without one shows the class's own colours again.
TEST_F(ShotLooksTest, AGunsFinishColoursItsModelsFurnitureOnly) {
    const auto colours = [&] {
        std::set<std::tuple<float, float, float>> found;
        for (const auto& root : model->object().children())
            if (root->ownActive()) {
                std::vector<engine::MeshRenderer*> meshes;
                root->collectInTree(meshes);
                for (const engine::MeshRenderer* mesh : meshes)
                    found.emplace(mesh->color.r, mesh->color.g, mesh->color.b);
            }
        return found;
    };
    const auto own = colours();
    const engine::Color tan{0.56f, 0.46f, 0.3f, 1};
    gun().stats.finish = tan;
    e.step();
    const auto finished = colours();
    EXPECT_TRUE(finished.contains({tan.r, tan.g, tan.b}));
    EXPECT_EQ(finished.size(), own.size()) << "the finish takes the furniture's colour, it adds no part";
    EXPECT_NE(finished, own);
    const std::tuple<float, float, float> steel{0.24f, 0.25f, 0.27f}, glove{0.17f, 0.15f, 0.12f};
    EXPECT_EQ(finished.contains(steel), own.contains(steel)) << "the steel keeps its colour";
    EXPECT_TRUE(finished.contains(glove)) << "the hands keep theirs";
    gun().stats.finish.reset();
    e.step();
    EXPECT_EQ(colours(), own);
}

TEST_F(ShotLooksTest, ARoundLeavesATracerFromTheMuzzleAndADustPuffWhereItStruckTheWall) {
    aimAt({0, 1.6f, 9.5f});
    e.step();
    fireOnce();
    ASSERT_EQ(gun().lastShot().size(), 1u);
    const fps::ShotResult& ray = gun().lastShot()[0];
    ASSERT_TRUE(ray.hitSomething);
    const std::vector<SceneObject*> tracers = shown("Tracer");
    ASSERT_EQ(tracers.size(), 1u);
    // The tracer lies along the muzzle-to-hit line, ending at the hit.
    const engine::Transform& line = tracers[0]->transform();
    const Vec3 end = line.position() + line.forward() * (line.localScale().z * 0.5f);
    EXPECT_LT(glm::distance(end, ray.point), 0.02f);
    const Vec3 start = line.position() - line.forward() * (line.localScale().z * 0.5f);
    EXPECT_LT(glm::distance(start, model->muzzle()->transform().position()), effects->tracerGap + 0.02f);

    const std::vector<SceneObject*> puffs = shown("Impact Puff");
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_LT(glm::distance(puffs[0]->transform().position(), ray.point), 0.5f);
    const auto* mesh = puffs[0]->getComponent<engine::MeshRenderer>();
    EXPECT_FLOAT_EQ(mesh->color.r, effects->dustColor.r);

    seconds(effects->puffSeconds + 0.05f);
    EXPECT_TRUE(shown("Tracer").empty());
    EXPECT_TRUE(shown("Impact Puff").empty()) << "faded and put away";
}

TEST_F(ShotLooksTest, ARoundInASoldierPuffsRedAndManyShotsReuseTheSameObjects) {
    const std::size_t made = effectsRoot().children().size();
    aimAt({6, 1.0f, 5});
    e.step();
    fireOnce();
    ASSERT_EQ(gun().lastShot().size(), 1u);
    ASSERT_TRUE(gun().lastShot()[0].hitNpc);
    const std::vector<SceneObject*> puffs = shown("Impact Puff");
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_FLOAT_EQ(puffs[0]->getComponent<engine::MeshRenderer>()->color.r, effects->fleshColor.r);

    // More rounds at the wall than the rings hold: the oldest are taken again, nothing is made.
    aimAt({-3, 1.6f, 9.5f});
    for (int i = 0; i < effects->puffCount + 5; ++i) {
        gun().ammo = gun().stats.clipSize;
        fireOnce();
        seconds(0.3f);
    }
    EXPECT_EQ(effectsRoot().children().size(), made);
    EXPECT_GT(effects->puffsShown, 0);
    EXPECT_LE(effects->puffsShown, effects->puffCount);
}

// Rounds at a plaster wall leave holes flat on its face, of its own stuff and darker, that fade
// back into it after their time; a burst longer than the pool takes the oldest again; at low
// look quality none are left.
TEST_F(ShotLooksTest, RoundsLeaveMarksOnTheStruckFaceThatFadeAndArePooled) {
    SceneObject& wall = *e.findObject("Wall");
    auto& face = wall.addComponent<engine::MeshRenderer>();
    face.material = engine::MeshRenderer::Material::Plaster;
    face.color = {0.8f, 0.7f, 0.6f, 1};
    const std::size_t made = effectsRoot().children().size();
    aimAt({-2, 1.6f, 9.5f});
    e.step();
    fireOnce();
    std::vector<SceneObject*> marks = shown("Impact Mark");
    ASSERT_EQ(marks.size(), 1u);
    const auto* mark = marks[0]->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(mark->material, engine::MeshRenderer::Material::Plaster);
    EXPECT_LT(mark->color.r, face.color.r * 0.5f) << "a hole reads darker than the wall";
    EXPECT_NEAR(marks[0]->transform().position().z, 9.5f, 0.02f) << "on the face, just off it";
    EXPECT_GT(std::abs(glm::dot(marks[0]->transform().forward(), Vec3{0, 0, 1})), 0.99f) << "flat on it";

    for (int i = 0; i < effects->markCount + 6; ++i) {
        gun().ammo = gun().stats.clipSize;
        fireOnce();
        seconds(0.3f);
    }
    EXPECT_EQ(effectsRoot().children().size(), made) << "the pool only";
    EXPECT_EQ(effects->marksShown, effects->markCount);
    seconds(effects->markSeconds + ImpactMarks::kFadeSeconds + 0.5f);
    EXPECT_EQ(effects->marksShown, 0) << "faded and put away";

    e.addSystem(std::make_unique<engine::LookSettings>(keys::kLookQuality));
    game::set(e.prefs(), keys::kLookQuality, static_cast<int>(engine::LookQuality::Low));
    e.step();
    gun().ammo = gun().stats.clipSize;
    fireOnce();
    EXPECT_TRUE(shown("Impact Mark").empty());
    EXPECT_EQ(shown("Impact Puff").size(), 1u) << "the puff stays at every quality";
}

// A round and a fall alike: the glow answers damage, not only a shooter's; a heavier hit washes
// in stronger, and what stays as the hit fades is the wound, reaching further in from the edges
// as the hit points go, over the whole screen only near death.
TEST_F(ShotLooksTest, AHitWashesInByItsWeightAndTheWoundsReachFurtherInAsHealthGoes) {
    SceneObject& glow = e.createObject("Vignette");
    auto& group = glow.addComponent<engine::WidgetGroup>();
    auto& rim = glow.addComponent<engine::Image>();
    rim.type = engine::Image::Type::Rim;
    auto& vignette = glow.addComponent<fps::HurtVignette>();
    vignette.player = &character();
    vignette.vignette = &group;
    vignette.glow = &rim;
    seconds(1);
    EXPECT_FLOAT_EQ(group.alpha, 0) << "no hit yet";
    EXPECT_FLOAT_EQ(rim.clearRadius, vignette.clearRadius) << "unhurt: the edges only";

    character().applyDamage(4, {0, 1, 8});  // a light NPC round
    e.step();
    const float light = group.alpha;
    EXPECT_GT(light, 0.2f);
    seconds(vignette.seconds * 1.1f);
    const float woundedAfterLight = group.alpha;
    EXPECT_LT(woundedAfterLight, 0.05f) << "a scratch leaves little";
    character().applyDamage(vignette.heavyHit);  // a heavy hit, or a fall
    e.step();
    EXPECT_GT(group.alpha, light + 0.2f) << "a heavier hit washes in stronger";
    EXPECT_NEAR(group.alpha, vignette.strongest, 0.05f);
    seconds(vignette.seconds * 1.1f);
    EXPECT_GT(group.alpha, woundedAfterLight) << "the wound stays, deeper";
    EXPECT_LT(group.alpha, vignette.strongest);

    // Health left: the clear middle narrows with it, and closes only near death.
    const struct {
        float hitPoints;
        float clearAbove, clearBelow;
    } cases[] = {{90, 330, 380}, {50, 220, 290}, {30, 150, 180}, {8, 0, 60}};
    float lastClear = vignette.clearRadius + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        character().hitPoints = c.hitPoints;
        e.step();
        EXPECT_GT(rim.clearRadius, c.clearAbove);
        EXPECT_LT(rim.clearRadius, c.clearBelow);
        EXPECT_LT(rim.clearRadius, lastClear);
        lastClear = rim.clearRadius;
    }
}

}  // namespace
}  // namespace game
