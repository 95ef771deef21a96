#pragma once
// A kinematic upright capsule for characters: it sweeps through the collision
// world, slides along walls, steps up ledges no higher than `stepOffset`, keeps to
// the ground on the way down slopes and stairs, and falls and jumps under gravity.
// It owns a capsule body on its layer so that rays and other movers see it.
//
// Units: metres, seconds, degrees. Position is the object's origin; the capsule's
// centre is position + center. The world must outlive the mover.
#include <cstdint>
#include <vector>

#include "platform/physics/CollisionWorld.h"

namespace physics {

struct MoverSettings {
    float radius = 0.4f;
    float height = 1.8f;                  // full height, at least 2 × radius
    engine::Vec3 center{0.f, 0.9f, 0.f};  // capsule centre relative to the origin
    float stepOffset = 0.4f;              // highest ledge walked up without jumping
    float slopeLimit = 45.f;              // steepest ground that counts as ground
    float skinWidth = 0.02f;              // gap kept to surfaces, against jitter
    float gravity = 9.81f;                // downward acceleration, m/s²
    float jumpSpeed = 5.f;                // upward speed a jump starts with, m/s
    int layer = 0;                        // the capsule body's layer
    LayerMask collidesWith = kAllLayers;  // layers that block the capsule; triggers never do
    Collider* owner = nullptr;            // reported as the capsule's collider in hits
};

// What the last move touched.
enum MoveFlags : std::uint8_t {
    kMoveFree = 0,
    kMoveSides = 1,
    kMoveAbove = 2,
    kMoveBelow = 4,
};

class CapsuleMover {
  public:
    CapsuleMover(CollisionWorld& world, const MoverSettings& settings, const engine::Vec3& position);
    // Moves an existing capsule body (a CharacterController's) instead of making
    // one; the body stays its owner's. Its position is the mover's start.
    CapsuleMover(CollisionWorld& world, const MoverSettings& settings, BodyId capsule);
    ~CapsuleMover();
    CapsuleMover(const CapsuleMover&) = delete;
    CapsuleMover& operator=(const CapsuleMover&) = delete;

    // Moves by `displacement` (metres) as far as the world allows: slides along what
    // blocks it, steps up ledges while on the ground, and stays on the ground
    // going down unless the move rises. Returns the MoveFlags bits touched.
    std::uint8_t move(const engine::Vec3& displacement);
    // One frame of walking: `walkVelocity` (horizontal, m/s) plus gravity; `jump`
    // starts a jump when on the ground. Returns the MoveFlags bits touched.
    std::uint8_t simulate(float frameTime, const engine::Vec3& walkVelocity, bool jump);

    // Puts the capsule somewhere without sweeping (respawn, teleport).
    void teleport(const engine::Vec3& position);

    engine::Vec3 position() const { return position_; }
    // Velocity of the last move (displacement / frame time for simulate, else zero).
    engine::Vec3 velocity() const { return velocity_; }
    float verticalSpeed() const { return verticalSpeed_; }
    bool isGrounded() const { return grounded_; }
    engine::Vec3 groundNormal() const { return groundNormal_; }
    // Whether there is walkable ground within `distance` below the capsule.
    bool groundBelow(float distance) const;

    BodyId body() const { return body_; }
    const MoverSettings& settings() const { return settings_; }
    // New capsule dimensions, step and slope (the body's shape is its owner's affair
    // when the mover does not own it).
    void setSettings(const MoverSettings& settings);

  private:
    struct Sweep {
        bool hit = false;
        float travel = 0.f;  // how far the capsule may go, skin kept
        engine::Vec3 normal{0.f};
        engine::Vec3 point{0.f};
    };

    Sweep sweep(const engine::Vec3& from, const engine::Vec3& direction, float distance) const;
    engine::Vec3 surfaceNormal(const Sweep& s) const;
    bool isGround(const Sweep& s, float startFeet) const;
    void depenetrate();
    std::uint8_t pass(const engine::Vec3& displacement, bool wasGrounded, bool mayStep, bool& stepped);
    void slide(engine::Vec3 motion, std::uint8_t& flags);
    bool walkable(const engine::Vec3& normal) const;
    QueryFilter filter() const;
    CapsuleShape shape() const;

    CollisionWorld& world_;
    MoverSettings settings_;
    BodyId body_;
    bool ownsBody_ = true;
    engine::Vec3 position_;
    engine::Vec3 velocity_{0.f};
    float verticalSpeed_ = 0.f;
    bool grounded_ = false;
    engine::Vec3 groundNormal_{0.f, 1.f, 0.f};
    std::vector<Contact> contacts_;  // reused: moving allocates nothing
};

}  // namespace physics
