#include "game/looks/SoldierModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Name.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/looks/LookQuality.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerCharacter.h"

namespace game {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using Joint = SoldierModel::Joint;
using Shape = engine::MeshRenderer::Shape;

// What a part is made of; the colour follows from the soldier's uniform.
enum class Stuff { Uniform, Trousers, Vest, Pouch, Helmet, Cap, Skin, Glove, Boot, Metal, Dark, Wood, Brass, Shells };

// One joint of the skeleton, placed relative to its parent: the neck stands 0.95 + 0.08 + 0.54 =
// 1.57 above the origin. A parent must be listed before its children, since build attaches each
// joint to one it has already made.
struct JointPlan {
    Joint joint;
    Joint parent;  // the Root's own entry names itself
    const char* name;
    Vec3 position;
};

// The skeleton in metres, standing on the object's origin, facing +z.
constexpr JointPlan kJoints[] = {
    {Joint::Root, Joint::Root, "Figure", {0, 0, 0}},
    {Joint::Pelvis, Joint::Root, "Pelvis", {0, 0.95f, 0}},
    {Joint::Spine, Joint::Pelvis, "Spine", {0, 0.08f, 0}},
    {Joint::Neck, Joint::Spine, "Neck", {0, 0.54f, 0}},
    {Joint::ShoulderL, Joint::Spine, "Shoulder L", {-0.27f, 0.46f, 0}},
    {Joint::ElbowL, Joint::ShoulderL, "Elbow L", {0, -0.29f, 0}},
    {Joint::ShoulderR, Joint::Spine, "Shoulder R", {0.27f, 0.46f, 0}},
    {Joint::ElbowR, Joint::ShoulderR, "Elbow R", {0, -0.29f, 0}},
    {Joint::Rifle, Joint::Spine, "Rifle", {0.13f, 0.4f, 0.12f}},
    {Joint::HipL, Joint::Pelvis, "Hip L", {-0.1f, -0.06f, 0}},
    {Joint::KneeL, Joint::HipL, "Knee L", {0, -0.44f, 0}},
    {Joint::HipR, Joint::Pelvis, "Hip R", {0.1f, -0.06f, 0}},
    {Joint::KneeR, Joint::HipR, "Knee R", {0, -0.44f, 0}},
};

// Which kits a part belongs to.
using Kits = unsigned;
constexpr Kits kitBit(SoldierModel::Kit kit) {
    return 1u << static_cast<unsigned>(kit);
}
constexpr Kits kRifleman = kitBit(SoldierModel::Kit::Rifleman), kSniper = kitBit(SoldierModel::Kit::Sniper),
               kGunner = kitBit(SoldierModel::Kit::MachineGunner), kShotgunner = kitBit(SoldierModel::Kit::Shotgunner),
               kPistol = kitBit(SoldierModel::Kit::Pistol);
constexpr Kits kEvery = kRifleman | kSniper | kGunner | kShotgunner | kPistol;

struct PartPlan {
    Joint joint;
    Shape shape;
    Stuff stuff;
    Vec3 position, size;
    Kits kits = kEvery;
    Vec3 angles{0, 0, 0};
};

constexpr Vec3 kAlongBarrel{90, 0, 0};

// Unit shapes scaled to size: a box 1 on a side, a sphere 1 across, a capsule
// and a cylinder 2 tall and 1 across (so their y size is half their length).
constexpr PartPlan kParts[] = {
    // The man: every kit.
    {Joint::Pelvis, Shape::Box, Stuff::Trousers, {0, 0, 0}, {0.34f, 0.2f, 0.22f}},
    {Joint::Pelvis, Shape::Box, Stuff::Dark, {0, 0.09f, 0}, {0.36f, 0.05f, 0.24f}},
    {Joint::Spine, Shape::Box, Stuff::Uniform, {0, 0.27f, 0}, {0.38f, 0.46f, 0.21f}},
    {Joint::Neck, Shape::Cylinder, Stuff::Skin, {0, 0.03f, 0}, {0.1f, 0.05f, 0.1f}},
    {Joint::Neck, Shape::Sphere, Stuff::Skin, {0, 0.15f, 0.01f}, {0.2f, 0.25f, 0.22f}},
    {Joint::ShoulderL, Shape::Capsule, Stuff::Uniform, {0, -0.14f, 0}, {0.1f, 0.15f, 0.1f}},
    {Joint::ElbowL, Shape::Capsule, Stuff::Uniform, {0, -0.13f, 0}, {0.09f, 0.14f, 0.09f}},
    {Joint::ElbowL, Shape::Box, Stuff::Glove, {0, -0.29f, 0}, {0.07f, 0.09f, 0.08f}},
    {Joint::ShoulderR, Shape::Capsule, Stuff::Uniform, {0, -0.14f, 0}, {0.1f, 0.15f, 0.1f}},
    {Joint::ElbowR, Shape::Capsule, Stuff::Uniform, {0, -0.13f, 0}, {0.09f, 0.14f, 0.09f}},
    {Joint::ElbowR, Shape::Box, Stuff::Glove, {0, -0.29f, 0}, {0.07f, 0.09f, 0.08f}},
    {Joint::HipL, Shape::Capsule, Stuff::Trousers, {0, -0.22f, 0}, {0.15f, 0.23f, 0.15f}},
    {Joint::KneeL, Shape::Box, Stuff::Pouch, {0, 0, 0.07f}, {0.1f, 0.08f, 0.04f}},
    {Joint::KneeL, Shape::Capsule, Stuff::Trousers, {0, -0.2f, 0}, {0.13f, 0.21f, 0.13f}},
    {Joint::KneeL, Shape::Box, Stuff::Boot, {0, -0.44f, 0.04f}, {0.12f, 0.1f, 0.25f}},
    {Joint::HipR, Shape::Capsule, Stuff::Trousers, {0, -0.22f, 0}, {0.15f, 0.23f, 0.15f}},
    {Joint::KneeR, Shape::Box, Stuff::Pouch, {0, 0, 0.07f}, {0.1f, 0.08f, 0.04f}},
    {Joint::KneeR, Shape::Capsule, Stuff::Trousers, {0, -0.2f, 0}, {0.13f, 0.21f, 0.13f}},
    {Joint::KneeR, Shape::Box, Stuff::Boot, {0, -0.44f, 0.04f}, {0.12f, 0.1f, 0.25f}},

    // Vests: a plate carrier with a pouch; the machine-gunner's heavier, with a belt of rounds
    // across it and a pack; the shotgunner's with a bandolier of shells.
    {Joint::Spine, Shape::Box, Stuff::Vest, {0, 0.3f, 0.005f}, {0.42f, 0.36f, 0.27f}, kRifleman | kShotgunner | kPistol},
    {Joint::Spine, Shape::Box, Stuff::Pouch, {0, 0.18f, 0.14f}, {0.3f, 0.1f, 0.06f}, kRifleman | kPistol},
    {Joint::Spine, Shape::Box, Stuff::Vest, {0, 0.3f, 0.005f}, {0.47f, 0.4f, 0.31f}, kGunner},
    {Joint::Spine, Shape::Box, Stuff::Brass, {0, 0.3f, 0.16f}, {0.06f, 0.52f, 0.03f}, kGunner, {0, 0, 38}},
    {Joint::Spine, Shape::Box, Stuff::Pouch, {0, 0.27f, -0.2f}, {0.34f, 0.38f, 0.13f}, kGunner},
    {Joint::Spine, Shape::Box, Stuff::Shells, {0, 0.3f, 0.145f}, {0.05f, 0.54f, 0.03f}, kShotgunner, {0, 0, -35}},
    // The sniper's drape: a hooded cape of the uniform's pattern over his back.
    {Joint::Spine, Shape::Box, Stuff::Uniform, {0, 0.3f, -0.13f}, {0.46f, 0.44f, 0.06f}, kSniper},
    {Joint::Neck, Shape::Sphere, Stuff::Uniform, {0, 0.16f, -0.045f}, {0.27f, 0.27f, 0.25f}, kSniper},

    // Headgear: a helmet with goggles, a boonie hat, a cap with its peak, a beret.
    {Joint::Neck, Shape::Sphere, Stuff::Helmet, {0, 0.21f, -0.005f}, {0.27f, 0.2f, 0.29f}, kRifleman | kGunner},
    {Joint::Neck, Shape::Cylinder, Stuff::Helmet, {0, 0.165f, 0}, {0.285f, 0.012f, 0.305f}, kRifleman | kGunner},
    {Joint::Neck, Shape::Box, Stuff::Dark, {0, 0.165f, 0.115f}, {0.15f, 0.035f, 0.02f}, kRifleman | kGunner},
    {Joint::Neck, Shape::Cylinder, Stuff::Uniform, {0, 0.235f, 0}, {0.23f, 0.045f, 0.23f}, kSniper},
    {Joint::Neck, Shape::Cylinder, Stuff::Uniform, {0, 0.2f, 0.005f}, {0.4f, 0.006f, 0.4f}, kSniper},
    {Joint::Neck, Shape::Sphere, Stuff::Cap, {0, 0.22f, -0.005f}, {0.23f, 0.13f, 0.24f}, kShotgunner},
    {Joint::Neck, Shape::Box, Stuff::Cap, {0, 0.2f, 0.13f}, {0.17f, 0.014f, 0.1f}, kShotgunner},
    {Joint::Neck, Shape::Sphere, Stuff::Cap, {0.03f, 0.25f, 0}, {0.26f, 0.075f, 0.25f}, kPistol, {0, 0, -14}},

    // Guns, held on the rifle joint: +z along the barrel.
    // Rifle: stock, receiver, barrel, magazine, sight.
    {Joint::Rifle, Shape::Box, Stuff::Metal, {0, -0.01f, -0.06f}, {0.05f, 0.11f, 0.22f}, kRifleman},
    {Joint::Rifle, Shape::Box, Stuff::Metal, {0, 0.01f, 0.2f}, {0.06f, 0.09f, 0.36f}, kRifleman},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.03f, 0.52f}, {0.025f, 0.025f, 0.32f}, kRifleman},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, -0.09f, 0.22f}, {0.04f, 0.13f, 0.07f}, kRifleman},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.075f, 0.16f}, {0.03f, 0.04f, 0.12f}, kRifleman},
    // Sniper rifle: a wooden stock, a long barrel, the scope.
    {Joint::Rifle, Shape::Box, Stuff::Wood, {0, -0.02f, -0.05f}, {0.05f, 0.12f, 0.26f}, kSniper},
    {Joint::Rifle, Shape::Box, Stuff::Wood, {0, -0.01f, 0.24f}, {0.055f, 0.07f, 0.4f}, kSniper},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.03f, 0.64f}, {0.022f, 0.022f, 0.5f}, kSniper},
    {Joint::Rifle, Shape::Cylinder, Stuff::Dark, {0, 0.085f, 0.18f}, {0.048f, 0.13f, 0.048f}, kSniper, kAlongBarrel},
    // Machine gun: a heavy receiver, the shrouded barrel, its box of rounds, the carry handle.
    {Joint::Rifle, Shape::Box, Stuff::Metal, {0, -0.01f, -0.07f}, {0.055f, 0.11f, 0.22f}, kGunner},
    {Joint::Rifle, Shape::Box, Stuff::Metal, {0, 0.01f, 0.2f}, {0.085f, 0.12f, 0.4f}, kGunner},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.03f, 0.56f}, {0.055f, 0.055f, 0.34f}, kGunner},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.03f, 0.8f}, {0.025f, 0.025f, 0.2f}, kGunner},
    {Joint::Rifle, Shape::Box, Stuff::Pouch, {-0.02f, -0.11f, 0.2f}, {0.11f, 0.13f, 0.12f}, kGunner},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.1f, 0.22f}, {0.02f, 0.04f, 0.14f}, kGunner},
    // Shotgun: a wooden stock and pump, a thick barrel over the tube.
    {Joint::Rifle, Shape::Box, Stuff::Wood, {0, -0.02f, -0.06f}, {0.05f, 0.11f, 0.24f}, kShotgunner},
    {Joint::Rifle, Shape::Box, Stuff::Metal, {0, 0.01f, 0.16f}, {0.06f, 0.085f, 0.24f}, kShotgunner},
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.035f, 0.44f}, {0.032f, 0.032f, 0.42f}, kShotgunner},
    {Joint::Rifle, Shape::Box, Stuff::Wood, {0, -0.012f, 0.4f}, {0.05f, 0.045f, 0.16f}, kShotgunner},
    // Pistol: slide and grip, in the right hand.
    {Joint::Rifle, Shape::Box, Stuff::Dark, {0, 0.02f, 0.31f}, {0.035f, 0.04f, 0.17f}, kPistol},
    {Joint::Rifle, Shape::Box, Stuff::Metal, {0, -0.04f, 0.26f}, {0.03f, 0.09f, 0.045f}, kPistol, {-14, 0, 0}},
};

static_assert(std::size(kParts) == SoldierModel::kPartCount);

// How wide each part shows, in metres: the mean of its two longest extents (a capsule's or a
// cylinder's y size is half its length), so a long thin barrel counts for more than its width.
const std::array<float, SoldierModel::kPartCount> kPartSpans = [] {
    std::array<float, SoldierModel::kPartCount> spans{};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const PartPlan& plan = kParts[i];
        const bool halfLength = plan.shape == Shape::Capsule || plan.shape == Shape::Cylinder;
        float e[3] = {plan.size.x, halfLength ? 2 * plan.size.y : plan.size.y, plan.size.z};
        std::sort(std::begin(e), std::end(e));
        spans[i] = std::sqrt(e[1] * e[2]);
    }
    return spans;
}();

// How far the figure reaches from its feet, lying down, in metres.
constexpr float kFigureReach = 2.1f;

// Where each kit's gun leaves its rounds, on the rifle joint (index = kit).
constexpr Vec3 kMuzzles[] = {
    {0, 0.03f, 0.7f},    // rifle
    {0, 0.03f, 0.9f},    // sniper rifle
    {0, 0.03f, 0.92f},   // machine gun
    {0, 0.035f, 0.66f},  // shotgun
    {0, 0.02f, 0.41f},   // pistol
};

// A body lies with its back (or its chest) this far above the ground it pivots on: the figure's
// depth, so it lies on the ground, not in it.
constexpr float kLyingLift = 0.13f;

// Scales brightness and leaves alpha as it was.
Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Gives a at t = 0 and b at t = 1. The result is opaque whatever the alphas of the two inputs.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color colorOf(Stuff stuff, Color uniform, Color skin) {
    const Color olive{0.33f, 0.34f, 0.24f, 1};
    switch (stuff) {
        case Stuff::Uniform:
            return uniform;
        case Stuff::Trousers:
            return shade(uniform, 0.8f);
        case Stuff::Vest:
            return mix(shade(uniform, 0.7f), olive, 0.45f);
        case Stuff::Pouch:
            return mix(shade(uniform, 0.55f), olive, 0.5f);
        case Stuff::Helmet:
            return mix(shade(uniform, 0.75f), olive, 0.3f);
        case Stuff::Cap:
            return mix(shade(uniform, 0.45f), {0.1f, 0.1f, 0.11f, 1}, 0.5f);
        case Stuff::Skin:
            return skin;
        case Stuff::Glove:
            return {0.16f, 0.14f, 0.12f, 1};
        case Stuff::Boot:
            return {0.14f, 0.11f, 0.09f, 1};
        case Stuff::Metal:
            return {0.16f, 0.16f, 0.17f, 1};
        case Stuff::Dark:
            return {0.08f, 0.08f, 0.09f, 1};
        case Stuff::Wood:
            return {0.36f, 0.22f, 0.12f, 1};
        case Stuff::Brass:
            return {0.72f, 0.56f, 0.24f, 1};
        case Stuff::Shells:
            return {0.5f, 0.12f, 0.08f, 1};
    }
    return uniform;
}

// The uniform's cloth carries the pattern (it moves with him, so it is drawn in his own space).
constexpr bool isCloth(Stuff stuff) {
    return stuff == Stuff::Uniform || stuff == Stuff::Trousers;
}

SoldierModel::Kit kitFor(fps::WeaponClass gun) {
    using Kit = SoldierModel::Kit;
    switch (gun) {
        case fps::WeaponClass::Sniper:
            return Kit::Sniper;
        case fps::WeaponClass::MachineGun:
        case fps::WeaponClass::Minigun:
            return Kit::MachineGunner;
        case fps::WeaponClass::Shotgun:
            return Kit::Shotgunner;
        case fps::WeaponClass::Pistol:
        case fps::WeaponClass::Revolver:
            return Kit::Pistol;
        case fps::WeaponClass::Smg:
        case fps::WeaponClass::Rifle:
            return Kit::Rifleman;
    }
    return Kit::Rifleman;
}

// The animator states that clipNow asks for; they must match the state names the animator uses.
// Made once here instead of on every call.
const engine::Name kIdle("Idle"), kWalk("Walk"), kRun("Run"), kAim("Aim"), kFire("Fire");

}  // namespace

void SoldierModel::describe(engine::FieldVisitor& v) {
    v.field("squadColor", squadColor);
    v.field("enemyColor", enemyColor);
    v.field("rivalColor", rivalColor);
    v.field("ownColor", ownColor);
    v.field("skinColor", skinColor);
    v.field("walkSpeed", walkSpeed);
    v.field("runSpeed", runSpeed);
    v.field("bodySeconds", bodySeconds);
    v.field("fadeSeconds", fadeSeconds);
}

// Null until build has filled the table, which onLateUpdate uses as its test for a finished
// figure.
SceneObject* SoldierModel::joint(Joint j) const {
    return joints_[static_cast<std::size_t>(j)].get();
}

// A soldier without an agent wears ownColor, and one of a faction other than 1 to 3 a version
// darkened to 60 percent. build reads this once, so a later change of faction does not recolour
// the figure.
Color SoldierModel::uniformColor() const {
    const fps::NpcAgent* agent = agent_.get();
    if (!agent) return ownColor;
    switch (agent->factionNum) {
        case 1:
            return squadColor;
        case 2:
            return enemyColor;
        case 3:
            return rivalColor;
        default:
            return shade(ownColor, 0.6f);
    }
}

void SoldierModel::onEnable() {
    engine().views().join(*this, viewsPlace_);
}

void SoldierModel::onDisable() {
    engine().views().leave(*this, viewsPlace_);
}

void SoldierModel::onStart() {
    SceneObject& o = object();
    animator_ = o.getComponent<engine::Animator>();
    damage_ = o.getComponent<fps::NpcDamage>();
    agent_ = o.getComponent<fps::NpcAgent>();
    player_ = o.findInAncestry<fps::PlayerCharacter>();
    if (const auto* gun = o.getComponent<fps::NpcWeapon>()) kit_ = kitFor(gun->weaponClass);
    if (const fps::NpcDamage* damage = damage_.get()) lastHitPoints_ = damage->hitPoints;
    lastPosition_ = transform().position();
    aliveRotation_ = transform().rotation();
    if (!joint(Joint::Root)) build();
    dress();
    apply(animation_.pose());
}

void SoldierModel::onReuse() {
    for (auto& j : joints_) j.renew();
    for (Part& part : parts_) part.mesh.renew();
    muzzle_.renew();
    animator_ = nullptr;
    damage_ = nullptr;
    agent_ = nullptr;
    player_ = nullptr;
    animation_ = FigureAnimation{};
    kit_ = Kit::Rifleman;
    lastHitPoints_ = 0;
    lastPosition_ = Vec3{0, 0, 0};
    aliveRotation_ = standing_ = fallen_ = engine::Quat{1, 0, 0, 0};
    upInObject_ = engine::kUp;
    deathTime_ = 0;
}

// Every kit's parts are built once (a pooled soldier keeps his figure, whatever gun he is handed
// next); dressing shows those of his kit in his side's colours, the figure standing and whole.
void SoldierModel::dress() {
    const Color uniform = uniformColor();
    for (std::size_t i = 0; i < kPartCount; ++i) {
        Part& part = parts_[i];
        engine::MeshRenderer* mesh = part.mesh.get();
        if (!mesh) continue;
        const bool worn = (kParts[i].kits & kitBit(kit_)) != 0;
        if (mesh->object().ownActive() != worn) mesh->object().setActive(worn);
        part.color = colorOf(kParts[i].stuff, uniform, skinColor);
        mesh->color = part.color;
    }
    shownAlpha_ = 1;
    if (SceneObject* m = muzzle_.get()) m->transform().setLocalPosition(kMuzzles[static_cast<std::size_t>(kit_)]);
    if (SceneObject* root = joint(Joint::Root); root && !root->ownActive()) root->setActive(true);
}

void SoldierModel::build() {
    auto figure = std::make_shared<SceneObject>("Figure");
    joints_[0] = figure.get();
    for (const JointPlan& plan : kJoints) {
        if (plan.joint == Joint::Root) continue;
        auto j = std::make_shared<SceneObject>(plan.name);
        j->transform().setLocalPosition(plan.position);
        joints_[static_cast<std::size_t>(plan.joint)] = j.get();
        joint(plan.parent)->addChild(std::move(j));
    }
    for (std::size_t i = 0; i < kPartCount; ++i) {
        const PartPlan& plan = kParts[i];
        auto part = std::make_shared<SceneObject>("Part");
        part->transform().setLocalPosition(plan.position);
        part->transform().setLocalEulerAngles(plan.angles);
        part->transform().setLocalScale(plan.size);
        auto& mesh = part->addComponent<engine::MeshRenderer>();
        mesh.shape = plan.shape;
        if (isCloth(plan.stuff)) mesh.material = engine::MeshRenderer::Material::Camo;
        parts_[i].mesh = &mesh;
        part->setActive((plan.kits & kitBit(kit_)) != 0);  // another kit's: built, put away
        joint(plan.joint)->addChild(std::move(part));
    }
    auto muzzle = std::make_shared<SceneObject>("Muzzle");
    muzzle->transform().setLocalPosition(kMuzzles[static_cast<std::size_t>(kit_)]);
    muzzle_ = muzzle.get();
    joint(Joint::Rifle)->addChild(std::move(muzzle));
    // Built apart and joined last, so the engine takes in the whole figure at once.
    object().addChild(std::move(figure));
}

// Chooses the clip to blend towards. An animator, when there is one, decides alone; otherwise
// aiming comes first and then the ground speed. That last way measures from lastPosition_, so it
// expects one call per frame.
FigureClip SoldierModel::clipNow(float seconds) {
    if (const engine::Animator* a = animator_.get()) {
        if (a->isInState(0, kFire)) return FigureClip::Fire;
        if (a->isInState(0, kAim)) return FigureClip::Aim;
        if (a->isInState(0, kRun)) return FigureClip::Run;
        if (a->isInState(0, kWalk)) return FigureClip::Walk;
        if (a->isInState(0, kIdle)) return FigureClip::Idle;
        // In a state with none of the five names, the clip asked for last goes on.
        return animation_.playing();
    }
    // No animator: the player's aim, else the speed over the ground decides.
    if (const fps::PlayerCharacter* player = player_.get(); player && player->zoomed) {
        // Kept up to date while aiming too, or the first frame afterwards would count the whole
        // distance covered meanwhile as one step and break into a run.
        lastPosition_ = transform().position();
        return FigureClip::Aim;
    }
    const Vec3 position = transform().position();
    Vec3 moved = position - lastPosition_;
    // Height is left out, so falling or climbing does not count as walking.
    moved.y = 0;
    lastPosition_ = position;
    // In a frozen frame there is no speed to work out, and dividing by zero is avoided.
    if (seconds <= 0) return animation_.playing();
    const float speed = glm::length(moved) / seconds;
    // Each limit belongs to the faster clip: exactly walkSpeed is a walk, exactly runSpeed a run.
    // Moving 0.1 in 0.025 seconds is a speed of 4.
    return speed < walkSpeed ? FigureClip::Idle : speed < runSpeed ? FigureClip::Walk : FigureClip::Run;
}

// Degrees from the figure's facing to `world` about the up axis (positive on its right).
float SoldierModel::yawTowards(const Vec3& world) const {
    const Vec3 local = glm::inverse(aliveRotation_) * (world - transform().position());
    if (local.x * local.x + local.z * local.z < 1e-6f) return 0;
    return glm::degrees(std::atan2(local.x, local.z));
}

void SoldierModel::onLateUpdate() {
    if (!joint(Joint::Root)) return;
    const float seconds = engine().clock().frameTime();
    const double now = engine().clock().now();
    if (const fps::NpcDamage* damage = damage_.get()) {
        if (animation_.dead() && !damage->isDead()) {
            revive();
        } else if (!animation_.dead()) {
            if (damage->isDead())
                fall(*damage, now);
            else if (damage->hitPoints < lastHitPoints_)
                animation_.hit(yawTowards(damage->lastHitFrom));
        }
        lastHitPoints_ = damage->hitPoints;
        if (!animation_.dead()) aliveRotation_ = transform().rotation();
    }
    if (!animation_.dead()) animation_.play(clipNow(seconds));
    animation_.step(seconds);
    if (animation_.dead()) fadeBody(now);
}

float SoldierModel::figureScale() const {
    const engine::Mat4& m = transform().localToWorld();
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

void SoldierModel::bounds(Vec3& centre, float& radius) const {
    centre = transform().position();
    radius = kFigureReach * figureScale();
}

void SoldierModel::show(float pixelsPerMetre) {
    if (!joint(Joint::Root)) return;
    apply(animation_.pose());
    chooseDetail(pixelsPerMetre * figureScale());
}

void SoldierModel::chooseDetail(float pixelsPerMetre) {
    for (std::size_t i = 0; i < kPartCount; ++i) {
        engine::MeshRenderer* mesh = parts_[i].mesh.get();
        if (!mesh) continue;
        const float pixels = kPartSpans[i] * pixelsPerMetre;
        if (const bool drawn = pixels >= kSmallestPart; mesh->enabled() != drawn) mesh->setEnabled(drawn);
        mesh->castsShadow = pixels >= kSmallestShadow;
    }
}

// The body falls away from the killing hit (backwards when none is known), pivoting on its feet
// where it stood: standing and fallen are worked out in the world and carried into the object,
// which the damage component may have turned (laid down) meanwhile.
void SoldierModel::fall(const fps::NpcDamage& damage, double now) {
    animation_.die();
    deathTime_ = now;
    Vec3 away = transform().position() - damage.lastHitFrom;
    away.y = 0;
    if (damage.lastHitTime < 0 || glm::length(away) < 0.01f) {
        away = aliveRotation_ * -engine::kForward;
        away.y = 0;
    }
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : -engine::kForward;
    const engine::Quat down = engine::angleAxis(90, glm::cross(engine::kUp, away)) * aliveRotation_;
    const engine::Quat intoObject = glm::inverse(transform().rotation());
    standing_ = intoObject * aliveRotation_;
    fallen_ = intoObject * down;
    upInObject_ = intoObject * engine::kUp;
}

void SoldierModel::revive() {
    animation_.revive();
    standing_ = fallen_ = engine::Quat{1, 0, 0, 0};
    upInObject_ = engine::kUp;
    if (SceneObject* root = joint(Joint::Root); root && !root->ownActive()) root->setActive(true);
    showBody(1);
}

// A body lies a while, then fades and goes: at once at low quality, sooner at medium.
void SoldierModel::fadeBody(double now) {
    float lying = bodySeconds;
    switch (engine::LookSettings::of(engine())) {
        case engine::LookQuality::Low:
            lying = 0;
            break;
        case engine::LookQuality::Medium:
            lying = bodySeconds * 0.5f;
            break;
        case engine::LookQuality::High:
            break;
    }
    const auto since = static_cast<float>(now - deathTime_) - FigureAnimation::kFallSeconds - lying;
    if (since <= 0) return;
    SceneObject* root = joint(Joint::Root);
    if (fadeSeconds <= 0 || since >= fadeSeconds) {
        if (root && root->ownActive()) root->setActive(false);
        return;
    }
    showBody(1 - since / fadeSeconds);
}

void SoldierModel::showBody(float alpha) {
    if (alpha == shownAlpha_) return;
    shownAlpha_ = alpha;
    for (Part& part : parts_)
        if (engine::MeshRenderer* mesh = part.mesh.get()) mesh->color.a = part.color.a * alpha;
}

void SoldierModel::apply(const FigurePose& p) {
    auto turn = [this](Joint j, float pitch, float yaw = 0, float roll = 0) {
        joint(j)->transform().setLocalEulerAngles({pitch, yaw, roll});
    };
    Transform& root = joint(Joint::Root)->transform();
    root.setLocalRotation(engine::slerp(standing_, fallen_, p.fall));
    root.setLocalPosition(upInObject_ * (kLyingLift * p.fall));
    joint(Joint::Pelvis)->transform().setLocalPosition({0, 0.95f - p.pelvisDrop, 0});
    turn(Joint::Spine, p.spinePitch, p.spineYaw);
    turn(Joint::Neck, p.neckPitch - p.spinePitch * 0.5f);  // the head keeps the eyes level
    turn(Joint::ShoulderL, p.shoulderPitchL, 0, p.shoulderRollL);
    turn(Joint::ElbowL, p.elbowL);
    turn(Joint::ShoulderR, p.shoulderPitchR, 0, p.shoulderRollR);
    turn(Joint::ElbowR, p.elbowR);
    turn(Joint::Rifle, p.riflePitch - p.spinePitch);  // the rifle keeps to the line of sight
    turn(Joint::HipL, p.hipL);
    turn(Joint::KneeL, p.kneeL);
    turn(Joint::HipR, p.hipR);
    turn(Joint::KneeR, p.kneeR);
}

}  // namespace game
