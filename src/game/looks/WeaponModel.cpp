#include "game/looks/WeaponModel.h"

#include <cmath>
#include <memory>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/PointLight.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"

namespace game {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using fps::WeaponClass;
using Shape = engine::MeshRenderer::Shape;

enum class Stuff { Steel, Dark, Polymer, Wood, Glove, Sleeve, Lens };

// One shape of a gun model, in the gun's space: the grip's hand at the origin's left and below,
// +z along the barrel. Unit shapes scaled to size (a box 1 on a side; a cylinder or capsule 2
// tall and 1 across along y, so its y size is half its length; laid along the barrel by a pitch
// of 90). Parts of the magazine come out during a reload.
struct GunPart {
    WeaponClass gun;
    Shape shape;
    Stuff stuff;
    Vec3 position, size, angles;
    bool magazine = false;
};

// The table names classes, shapes and stuff bare.
using enum WeaponClass;
using enum engine::MeshRenderer::Shape;  // named whole: Clang takes no alias here
using enum Stuff;

constexpr Vec3 kAlongBarrel{90, 0, 0};
constexpr Vec3 kSquare{0, 0, 0};
constexpr Vec3 kGripTilt{-14, 0, 0};
// The forearms reach back out of the view from the hands: the right one from the lower right,
// the left one from the lower left.
constexpr Vec3 kRightArm{62, -18, 0};
constexpr Vec3 kLeftArm{58, 28, 0};
constexpr Vec3 kForearm{0.05f, 0.13f, 0.05f};
constexpr Vec3 kGlove{0.05f, 0.075f, 0.065f};

constexpr GunPart kParts[] = {
    // Pistol: slide over a frame, a tilted grip held in both hands.
    {Pistol, Box, Dark, {0, 0.03f, 0.03f}, {0.034f, 0.036f, 0.19f}, kSquare},
    {Pistol, Box, Polymer, {0, 0.002f, 0.02f}, {0.031f, 0.025f, 0.16f}, kSquare},
    {Pistol, Box, Polymer, {0, -0.05f, -0.035f}, {0.03f, 0.1f, 0.045f}, kGripTilt},
    {Pistol, Box, Dark, {0, -0.105f, -0.047f}, {0.033f, 0.014f, 0.05f}, kGripTilt, true},
    {Pistol, Box, Dark, {0, 0.052f, 0.11f}, {0.006f, 0.01f, 0.008f}, kSquare},
    {Pistol, Box, Dark, {0, 0.052f, -0.05f}, {0.024f, 0.01f, 0.008f}, kSquare},
    {Pistol, Box, Glove, {0.008f, -0.055f, -0.04f}, kGlove, kGripTilt},
    {Pistol, Box, Glove, {-0.028f, -0.065f, -0.025f}, {0.04f, 0.06f, 0.07f}, kGripTilt},
    {Pistol, Capsule, Sleeve, {0.04f, -0.12f, -0.15f}, kForearm, kRightArm},
    {Pistol, Capsule, Sleeve, {-0.08f, -0.13f, -0.13f}, kForearm, kLeftArm},

    // Revolver: a long round barrel, the drum, a wooden grip.
    {Revolver, Box, Steel, {0, 0.02f, 0}, {0.032f, 0.05f, 0.09f}, kSquare},
    {Revolver, Cylinder, Steel, {0, 0.03f, 0.12f}, {0.024f, 0.08f, 0.024f}, kAlongBarrel},
    {Revolver, Box, Steel, {0, 0.012f, 0.12f}, {0.014f, 0.014f, 0.15f}, kSquare},
    {Revolver, Cylinder, Dark, {0, 0.018f, 0.015f}, {0.05f, 0.028f, 0.05f}, kAlongBarrel, true},
    {Revolver, Box, Wood, {0, -0.05f, -0.05f}, {0.03f, 0.1f, 0.045f}, {-22, 0, 0}},
    {Revolver, Box, Dark, {0, 0.05f, -0.045f}, {0.008f, 0.02f, 0.015f}, kSquare},
    {Revolver, Box, Glove, {0.008f, -0.055f, -0.055f}, kGlove, {-22, 0, 0}},
    {Revolver, Capsule, Sleeve, {0.04f, -0.12f, -0.16f}, kForearm, kRightArm},

    // SMG: a short receiver, a long silencer, a straight magazine, a folded stock.
    {Smg, Box, Dark, {0, 0.01f, 0.03f}, {0.042f, 0.06f, 0.2f}, kSquare},
    {Smg, Cylinder, Dark, {0, 0.02f, 0.24f}, {0.036f, 0.1f, 0.036f}, kAlongBarrel},
    {Smg, Box, Steel, {0, -0.1f, 0.06f}, {0.026f, 0.15f, 0.034f}, kSquare, true},
    {Smg, Box, Polymer, {0, -0.06f, -0.045f}, {0.03f, 0.09f, 0.04f}, kGripTilt},
    {Smg, Box, Steel, {0.03f, -0.0f, -0.08f}, {0.01f, 0.03f, 0.16f}, kSquare},
    {Smg, Box, Dark, {0, 0.05f, 0.0f}, {0.012f, 0.02f, 0.05f}, kSquare},
    {Smg, Box, Glove, {0.008f, -0.065f, -0.05f}, kGlove, kGripTilt},
    {Smg, Box, Glove, {-0.012f, -0.04f, 0.13f}, {0.06f, 0.05f, 0.075f}, kSquare},
    {Smg, Capsule, Sleeve, {0.04f, -0.13f, -0.16f}, kForearm, kRightArm},
    {Smg, Capsule, Sleeve, {-0.07f, -0.1f, 0.02f}, kForearm, kLeftArm},

    // Rifle: receiver, handguard, barrel, a curved-forward magazine, grip, stock, sights.
    {Rifle, Box, Dark, {0, 0.0f, 0.02f}, {0.05f, 0.07f, 0.26f}, kSquare},
    {Rifle, Box, Polymer, {0, 0.005f, 0.25f}, {0.056f, 0.056f, 0.2f}, kSquare},
    {Rifle, Cylinder, Steel, {0, 0.01f, 0.42f}, {0.018f, 0.08f, 0.018f}, kAlongBarrel},
    {Rifle, Box, Dark, {0, -0.1f, 0.09f}, {0.032f, 0.13f, 0.06f}, {12, 0, 0}, true},
    {Rifle, Box, Polymer, {0, -0.07f, -0.07f}, {0.034f, 0.09f, 0.045f}, kGripTilt},
    {Rifle, Box, Polymer, {0, -0.015f, -0.21f}, {0.042f, 0.075f, 0.16f}, kSquare},
    {Rifle, Box, Dark, {0, 0.05f, 0.0f}, {0.022f, 0.03f, 0.11f}, kSquare},
    {Rifle, Box, Dark, {0, 0.05f, 0.34f}, {0.008f, 0.045f, 0.012f}, kSquare},
    {Rifle, Box, Glove, {0.008f, -0.075f, -0.075f}, kGlove, kGripTilt},
    {Rifle, Box, Glove, {-0.014f, -0.035f, 0.25f}, {0.06f, 0.05f, 0.08f}, kSquare},
    {Rifle, Capsule, Sleeve, {0.04f, -0.14f, -0.18f}, kForearm, kRightArm},
    {Rifle, Capsule, Sleeve, {-0.08f, -0.1f, 0.13f}, kForearm, kLeftArm},

    // Shotgun: a long barrel over the tube magazine, a wooden pump and stock.
    {Shotgun, Box, Dark, {0, 0.0f, 0.0f}, {0.046f, 0.065f, 0.22f}, kSquare},
    {Shotgun, Cylinder, Steel, {0, 0.018f, 0.32f}, {0.028f, 0.21f, 0.028f}, kAlongBarrel},
    {Shotgun, Cylinder, Dark, {0, -0.018f, 0.28f}, {0.026f, 0.17f, 0.026f}, kAlongBarrel},
    {Shotgun, Box, Wood, {0, -0.02f, 0.26f}, {0.05f, 0.045f, 0.13f}, kSquare},
    {Shotgun, Box, Wood, {0, -0.045f, -0.2f}, {0.042f, 0.08f, 0.2f}, {-8, 0, 0}},
    {Shotgun, Box, Dark, {0.026f, -0.005f, 0.0f}, {0.006f, 0.025f, 0.05f}, kSquare, true},
    {Shotgun, Box, Glove, {0.008f, -0.075f, -0.09f}, kGlove, {-30, 0, 0}},
    {Shotgun, Box, Glove, {-0.014f, -0.05f, 0.26f}, {0.06f, 0.05f, 0.085f}, kSquare},
    {Shotgun, Capsule, Sleeve, {0.04f, -0.14f, -0.2f}, kForearm, kRightArm},
    {Shotgun, Capsule, Sleeve, {-0.08f, -0.11f, 0.14f}, kForearm, kLeftArm},

    // Sniper rifle: a long barrel, the scope on its rings, a bolt, a wooden stock.
    {Sniper, Box, Dark, {0, 0.0f, 0.03f}, {0.048f, 0.06f, 0.3f}, kSquare},
    {Sniper, Cylinder, Steel, {0, 0.01f, 0.42f}, {0.022f, 0.2f, 0.022f}, kAlongBarrel},
    {Sniper, Cylinder, Dark, {0, 0.075f, 0.04f}, {0.036f, 0.12f, 0.036f}, kAlongBarrel},
    {Sniper, Cylinder, Dark, {0, 0.075f, 0.17f}, {0.05f, 0.03f, 0.05f}, kAlongBarrel},
    {Sniper, Cylinder, Lens, {0, 0.075f, 0.201f}, {0.04f, 0.002f, 0.04f}, kAlongBarrel},
    {Sniper, Box, Dark, {0, 0.045f, 0.04f}, {0.016f, 0.03f, 0.12f}, kSquare},
    {Sniper, Capsule, Steel, {0.04f, 0.01f, -0.06f}, {0.014f, 0.03f, 0.014f}, {0, 0, 90}},
    {Sniper, Box, Dark, {0, -0.07f, 0.05f}, {0.03f, 0.06f, 0.06f}, kSquare, true},
    {Sniper, Box, Wood, {0, -0.03f, 0.18f}, {0.05f, 0.05f, 0.22f}, kSquare},
    {Sniper, Box, Wood, {0, -0.04f, -0.2f}, {0.044f, 0.09f, 0.2f}, {-6, 0, 0}},
    {Sniper, Box, Glove, {0.008f, -0.075f, -0.09f}, kGlove, {-30, 0, 0}},
    {Sniper, Box, Glove, {-0.014f, -0.06f, 0.2f}, {0.06f, 0.05f, 0.08f}, kSquare},
    {Sniper, Capsule, Sleeve, {0.04f, -0.14f, -0.2f}, kForearm, kRightArm},
    {Sniper, Capsule, Sleeve, {-0.08f, -0.12f, 0.08f}, kForearm, kLeftArm},

    // Machine gun: a heavy receiver, a shrouded barrel, the box magazine at its side, a carry
    // handle, folded bipod legs.
    {MachineGun, Box, Dark, {0, 0.0f, 0.02f}, {0.07f, 0.09f, 0.3f}, kSquare},
    {MachineGun, Cylinder, Polymer, {0, 0.015f, 0.3f}, {0.05f, 0.13f, 0.05f}, kAlongBarrel},
    {MachineGun, Cylinder, Steel, {0, 0.015f, 0.48f}, {0.022f, 0.08f, 0.022f}, kAlongBarrel},
    {MachineGun, Box, Polymer, {-0.02f, -0.1f, 0.06f}, {0.1f, 0.11f, 0.1f}, kSquare, true},
    {MachineGun, Box, Steel, {0, 0.07f, 0.08f}, {0.016f, 0.025f, 0.12f}, kSquare},
    {MachineGun, Box, Polymer, {0, -0.08f, -0.09f}, {0.036f, 0.09f, 0.045f}, kGripTilt},
    {MachineGun, Box, Polymer, {0, -0.02f, -0.24f}, {0.05f, 0.08f, 0.16f}, kSquare},
    {MachineGun, Box, Steel, {0.018f, -0.025f, 0.4f}, {0.008f, 0.008f, 0.16f}, kSquare},
    {MachineGun, Box, Steel, {-0.018f, -0.025f, 0.4f}, {0.008f, 0.008f, 0.16f}, kSquare},
    {MachineGun, Box, Glove, {0.008f, -0.085f, -0.095f}, kGlove, kGripTilt},
    {MachineGun, Box, Glove, {-0.02f, -0.03f, 0.25f}, {0.065f, 0.05f, 0.08f}, kSquare},
    {MachineGun, Capsule, Sleeve, {0.04f, -0.15f, -0.2f}, kForearm, kRightArm},
    {MachineGun, Capsule, Sleeve, {-0.09f, -0.1f, 0.13f}, kForearm, kLeftArm},

    // Minigun: six barrels round a spindle, the motor housing, the ammunition box, two handles.
    {Minigun, Cylinder, Dark, {0, 0.0f, 0.0f}, {0.11f, 0.1f, 0.11f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {0, 0.0f, 0.34f}, {0.03f, 0.25f, 0.03f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {0.035f, 0.02f, 0.32f}, {0.017f, 0.22f, 0.017f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {-0.035f, 0.02f, 0.32f}, {0.017f, 0.22f, 0.017f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {0.035f, -0.02f, 0.32f}, {0.017f, 0.22f, 0.017f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {-0.035f, -0.02f, 0.32f}, {0.017f, 0.22f, 0.017f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {0, 0.04f, 0.32f}, {0.017f, 0.22f, 0.017f}, kAlongBarrel},
    {Minigun, Cylinder, Steel, {0, -0.04f, 0.32f}, {0.017f, 0.22f, 0.017f}, kAlongBarrel},
    {Minigun, Cylinder, Dark, {0, 0.0f, 0.42f}, {0.12f, 0.012f, 0.12f}, kAlongBarrel},
    {Minigun, Box, Polymer, {-0.02f, -0.12f, -0.02f}, {0.14f, 0.1f, 0.14f}, kSquare, true},
    {Minigun, Box, Steel, {0, 0.09f, -0.04f}, {0.02f, 0.03f, 0.16f}, kSquare},
    {Minigun, Box, Polymer, {0.02f, -0.07f, -0.13f}, {0.036f, 0.09f, 0.045f}, kGripTilt},
    {Minigun, Box, Glove, {0.028f, -0.075f, -0.135f}, kGlove, kGripTilt},
    {Minigun, Box, Glove, {-0.05f, 0.06f, 0.06f}, {0.06f, 0.06f, 0.08f}, kSquare},
    {Minigun, Capsule, Sleeve, {0.06f, -0.14f, -0.24f}, kForearm, kRightArm},
    {Minigun, Capsule, Sleeve, {-0.11f, -0.02f, -0.04f}, kForearm, kLeftArm},
};

// Where each class's rounds leave, in the gun's space (index = class).
constexpr Vec3 kMuzzles[] = {
    {0, 0.03f, 0.13f},   // pistol
    {0, 0.03f, 0.2f},    // revolver
    {0, 0.02f, 0.35f},   // SMG, past the silencer
    {0, 0.01f, 0.5f},    // rifle
    {0, 0.018f, 0.53f},  // shotgun
    {0, 0.01f, 0.62f},   // sniper rifle
    {0, 0.015f, 0.56f},  // machine gun
    {0, 0.0f, 0.57f},    // minigun
};
static_assert(std::size(kMuzzles) == WeaponModel::kClassCount);

// Where each class throws its spent cases, in the gun's space (a revolver keeps its own).
constexpr Vec3 kEjectionPorts[] = {
    {0.02f, 0.045f, 0.03f},    // pistol
    {0, 0.02f, 0.02f},         // revolver
    {0.025f, 0.03f, 0.06f},    // SMG
    {0.03f, 0.03f, 0.08f},     // rifle
    {0.03f, 0.02f, 0.06f},     // shotgun
    {0.03f, 0.03f, 0.02f},     // sniper rifle
    {0.04f, 0.04f, 0.06f},     // machine gun
    {0.07f, -0.03f, -0.06f},   // minigun
};
static_assert(std::size(kEjectionPorts) == WeaponModel::kClassCount);

// The flash: a hot core and a four-pointed star across the barrel, unlit so it glows.
struct FlashPart {
    Shape shape;
    Vec3 position, size;
    Color color;
};
constexpr Color kFlashYellow{1, 0.82f, 0.32f, 1};
constexpr FlashPart kFlash[] = {
    {Shape::Sphere, {0, 0, 0.025f}, {0.045f, 0.045f, 0.07f}, {1, 0.97f, 0.8f, 1}},
    {Shape::Box, {0, 0, 0.015f}, {0.13f, 0.018f, 0.006f}, kFlashYellow},
    {Shape::Box, {0, 0, 0.015f}, {0.018f, 0.13f, 0.006f}, kFlashYellow},
    {Shape::Box, {0, 0, 0.06f}, {0.025f, 0.025f, 0.1f}, {1, 0.7f, 0.25f, 1}},
};
// A silencer keeps the flash small.
constexpr float kSilencedFlash = 0.35f;
// Each shot's flash is turned this far from the last (the golden angle: never the same twice
// in a row, no draw from the game's random stream).
constexpr float kFlashTurn = 137.5f;

Color colorOf(Stuff stuff, Color sleeve) {
    switch (stuff) {
        case Stuff::Steel:
            return {0.24f, 0.25f, 0.27f, 1};
        case Stuff::Dark:
            return {0.12f, 0.12f, 0.13f, 1};
        case Stuff::Polymer:
            return {0.2f, 0.2f, 0.19f, 1};
        case Stuff::Wood:
            return {0.38f, 0.23f, 0.12f, 1};
        case Stuff::Glove:
            return {0.17f, 0.15f, 0.12f, 1};
        case Stuff::Sleeve:
            return sleeve;
        case Stuff::Lens:
            return {0.2f, 0.35f, 0.45f, 1};
    }
    return sleeve;
}

// What a gun's own finish colours: the grip, stock and handguard, not its steel or the hands.
constexpr bool isFurniture(Stuff stuff) {
    return stuff == Stuff::Polymer || stuff == Stuff::Wood;
}

std::shared_ptr<SceneObject> shape(const char* name, Shape kind, const Vec3& at, const Vec3& size,
                                   const Vec3& angles, Color color) {
    auto o = std::make_shared<SceneObject>(name);
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles(angles);
    o->transform().setLocalScale(size);
    auto& mesh = o->addComponent<engine::MeshRenderer>();
    mesh.shape = kind;
    mesh.color = color;
    // It rides before the eye: its shadow would fall at his feet, and up against a wall it would
    // sink into it.
    mesh.castsShadow = false;
    mesh.drawnOverWorld = true;
    return o;
}

}  // namespace

void WeaponModel::describe(engine::FieldVisitor& v) {
    v.field("flashSeconds", flashSeconds);
    v.field("sleeveColor", sleeveColor);
    v.field("inHand", inHand);
    v.field("shownClass", shownClass);
    v.field("flashShown", flashShown);
}

const SceneObject* WeaponModel::muzzle() const {
    if (shownClass < 0) return nullptr;
    return models_[static_cast<std::size_t>(shownClass)].muzzle.get();
}

const SceneObject* WeaponModel::ejectionPort() const {
    if (shownClass < 0) return nullptr;
    return models_[static_cast<std::size_t>(shownClass)].ejectionPort.get();
}

void WeaponModel::onStart() {
    inventory_ = object().findInAncestry<fps::WeaponInventory>();
    body_ = object().findInAncestry<fps::PlayerBody>();
    rest_ = transform().localPosition();
    build();
    show(-1, std::nullopt);
}

void WeaponModel::build() {
    for (std::size_t c = 0; c < kClassCount; ++c) {
        Model& model = models_[c];
        auto root = std::make_shared<SceneObject>(std::string(fps::kWeaponClassNames[c]));
        auto magazine = std::make_shared<SceneObject>("Magazine");
        for (const GunPart& part : kParts) {
            if (static_cast<std::size_t>(part.gun) != c) continue;
            if (!inHand && (part.stuff == Stuff::Glove || part.stuff == Stuff::Sleeve)) continue;
            auto piece = shape("Part", part.shape, part.position, part.size, part.angles,
                               colorOf(part.stuff, sleeveColor));
            if (isFurniture(part.stuff))
                model.furniture.emplace_back(piece->getComponent<engine::MeshRenderer>());
            (part.magazine ? *magazine : *root).addChild(std::move(piece));
        }
        auto muzzle = std::make_shared<SceneObject>("Muzzle");
        muzzle->transform().setLocalPosition(kMuzzles[c]);
        auto flash = std::make_shared<SceneObject>("Flash");
        for (const FlashPart& part : kFlash) {
            auto piece = shape("Part", part.shape, part.position, part.size, {0, 0, 0}, part.color);
            piece->getComponent<engine::MeshRenderer>()->lit = false;
            flash->addChild(std::move(piece));
        }
        // The flash lights what is round the gun for its moment.
        auto& light = flash->addComponent<engine::PointLight>();
        light.color = kFlashYellow;
        light.intensity = 1.6f;
        light.range = 6;
        flash->setActive(false);
        auto port = std::make_shared<SceneObject>("Ejection Port");
        port->transform().setLocalPosition(kEjectionPorts[c]);
        model.ejectionPort = port.get();
        root->addChild(std::move(port));
        model.root = root.get();
        model.magazine = magazine.get();
        model.muzzle = muzzle.get();
        model.flash = flash.get();
        muzzle->addChild(std::move(flash));
        root->addChild(std::move(magazine));
        root->addChild(std::move(muzzle));
        root->setActive(false);
        object().addChild(std::move(root));
    }
}

void WeaponModel::show(int weaponClass, const std::optional<engine::Color>& finish) {
    if (weaponClass == shownClass && finish == finishShown_) return;
    for (std::size_t c = 0; c < kClassCount; ++c)
        if (SceneObject* root = models_[c].root.get()) root->setActive(static_cast<int>(c) == weaponClass);
    shownClass = weaponClass;
    finishShown_ = finish;
    if (weaponClass < 0) return;
    // The furniture keeps its stuff's colour unless the gun in hand has a finish of its own.
    Model& model = models_[static_cast<std::size_t>(weaponClass)];
    std::size_t i = 0;
    for (const GunPart& part : kParts) {
        if (static_cast<int>(part.gun) != weaponClass || !isFurniture(part.stuff)) continue;
        if (engine::MeshRenderer* mesh = model.furniture[i++].get())
            mesh->color = finish.value_or(colorOf(part.stuff, sleeveColor));
    }
}

bool WeaponModel::showGun(const fps::WeaponStats& gun) {
    const auto c = static_cast<std::size_t>(gun.weaponClass);
    if (c >= kClassCount || !models_[c].root) return false;
    show(static_cast<int>(c), gun.finish);
    return true;
}

void WeaponModel::onLateUpdate() {
    if (!inHand) return;
    const fps::WeaponInventory* inventory = inventory_.get();
    const fps::WeaponController* gun = inventory ? inventory->current() : nullptr;
    show(gun ? static_cast<int>(gun->stats.weaponClass) : -1, gun ? gun->stats.finish : std::nullopt);
    if (gun) pose(*gun);
}

void WeaponModel::pose(const fps::WeaponController& gun) {
    const auto now = static_cast<float>(engine().clock().now());
    const fps::WeaponInventory* inventory = inventory_.get();
    WeaponMotionState state;
    state.sinceShot = now - gun.fireStartTime;
    state.recoilPitch = gun.stats.recoilPitch;
    state.reloading = gun.reloading;
    state.reloadProgress = gun.reloadProgress();
    state.sinceSwitch = inventory ? now - inventory->lastSwitchTime : 1000.f;
    state.readyTime = gun.readyTime;
    if (const fps::PlayerBody* body = body_.get(); body && body->grounded) {
        state.speed = glm::length(engine::Vec3{body->velocity.x, 0, body->velocity.z});
        state.walkSpeed = body->walkSpeed;
        if (motion.stridesPerMetre > 0)
            walked_ =
                std::fmod(walked_ + state.speed * engine().clock().frameTime(), 1 / motion.stridesPerMetre);
        state.walked = walked_;
    }
    const WeaponPose p = weaponPose(state, motion);
    transform().setLocalPosition(rest_ + p.offset);
    transform().setLocalEulerAngles(p.angles);

    Model& model = models_[static_cast<std::size_t>(shownClass)];
    if (SceneObject* magazine = model.magazine.get())
        magazine->transform().setLocalPosition({0, -p.magazineDrop, 0});
    const bool flash = gun.shotsFired > 0 && state.sinceShot >= 0 && state.sinceShot < flashSeconds;
    if (SceneObject* f = model.flash.get()) {
        if (flash) {
            const float size = gun.silent ? kSilencedFlash : 1.f;
            f->transform().setLocalScale({size, size, size});
            f->transform().setLocalEulerAngles({0, 0, kFlashTurn * static_cast<float>(gun.shotsFired)});
        }
        if (f->ownActive() != flash) f->setActive(flash);
    }
    flashShown = flash;
}

}  // namespace game
