/*
 * Throws spent cases from a fixed pool and moves them with a small simulation of its own: gravity
 * and one flat floor height per case, no collision with the scene. make() fills the pool, eject()
 * sets up a slot's whole state, and step() moves, bounces and retires the active ones each frame.
 * A slot's age comes from the ring, its motion from the frame's seconds.
 */
#include "game/looks/Shells.h"

#include <cmath>

namespace game {

namespace {

using engine::Vec3;
using fps::WeaponClass;

constexpr float kGravity = 9.8f;
constexpr engine::Color kBrass{0.78f, 0.6f, 0.26f, 1};
constexpr engine::Color kShotgunShell{0.62f, 0.12f, 0.08f, 1};

struct CaseSize {
    float diameter, length;  // metres
};

CaseSize sizeOf(WeaponClass gun) {
    switch (gun) {
        case WeaponClass::Pistol:
        case WeaponClass::Smg:
        case WeaponClass::Revolver:
            return {0.009f, 0.02f};
        case WeaponClass::Shotgun:
            return {0.019f, 0.06f};
        case WeaponClass::Sniper:
            return {0.013f, 0.065f};
        case WeaponClass::Rifle:
        case WeaponClass::MachineGun:
        case WeaponClass::Minigun:
            return {0.01f, 0.045f};
    }
    return {0.01f, 0.045f};
}

}  // namespace

void Shells::make(engine::Engine& engine, engine::SceneObject& root, int count) {
    cases_.clear();
    for (EffectShape& shape : makeEffectShapes(engine, root, "Shell", count, engine::MeshRenderer::Shape::Cylinder, true))
        cases_.push_back({shape});
    ring_ = EffectRing(cases_.size());
    shown_ = 0;
}

void Shells::eject(WeaponClass gun, const Vec3& port, const engine::Quat& turn, float floor, double now) {
    if (cases_.empty() || !throwsCases(gun)) return;
    Case& c = cases_[ring_.take(now)];
    engine::SceneObject* o = c.shape.object.get();
    engine::MeshRenderer* mesh = c.shape.mesh.get();
    if (!o || !mesh) return;
    // Counts the cases thrown, not the slots, so a reused slot gets a new throw.
    const unsigned n = thrown_++;
    // A little different each time, with no draw from the game's random stream.
    const float a = std::fmod(float(n) * 0.618034f, 1.f), b = std::fmod(float(n) * 0.754877f, 1.f);
    const CaseSize size = sizeOf(gun);
    c.at = port;
    // In the gun's own axes: right, up, forward. Case 1 has a = 0.618 and b = 0.755, so it leaves
    // at about 2.09 to the right and 2.0 up, in metres per second.
    c.velocity = turn * Vec3{1.6f + 0.8f * a, 1.4f + 0.8f * b, -0.4f + 0.6f * a};
    // A port below the given floor lowers the floor to the port, so the case does not jump up on
    // its first step.
    c.floor = std::min(floor, port.y);
    c.radius = size.diameter / 2;
    c.spin = 900 + 700 * b;
    c.bounces = 0;
    mesh->color = gun == WeaponClass::Shotgun ? kShotgunShell : kBrass;
    mesh->material = engine::MeshRenderer::Material::Plain;
    o->transform().setLocalScale({size.diameter, size.length / 2, size.diameter});
    o->transform().setPositionAndRotation(c.at, turn);
    showShape(*o, true);
}

void Shells::step(double now, float seconds) {
    shown_ = 0;
    for (std::size_t i = 0; i < cases_.size(); ++i) {
        Case& c = cases_[i];
        engine::SceneObject* o = c.shape.object.get();
        if (!o || !o->ownActive()) continue;
        const auto age = static_cast<float>(ring_.age(i, now));
        if (age >= kLifeSeconds) {
            o->setActive(false);
            continue;
        }
        ++shown_;
        // After the third bounce the position is no longer changed, and the case lies where it is
        // until its life ends.
        if (c.bounces < 3) {
            c.velocity.y -= kGravity * seconds;
            c.at += c.velocity * seconds;
            if (c.at.y < c.floor + c.radius) {
                // It rings on the floor and skips on, slower each time, then lies.
                c.at.y = c.floor + c.radius;
                // Landing at 4 m/s down, it leaves at 1.4 m/s up, with 45% of its sideways speed.
                c.velocity = {c.velocity.x * 0.45f, -c.velocity.y * 0.35f, c.velocity.z * 0.45f};
                c.spin *= 0.4f;
                ++c.bounces;
            }
        }
        // Lying, it rests on its side.
        const engine::Quat tumble = c.bounces >= 3 ? engine::fromEuler({0, float(i) * 61.f, 90})
                                                   : engine::fromEuler({age * c.spin, float(i) * 61.f, age * c.spin * 0.3f});
        o->transform().setPositionAndRotation(c.at, tumble);
    }
}

}  // namespace game
