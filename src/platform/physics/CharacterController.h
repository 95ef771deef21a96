#pragma once
// A character's upright capsule that moves by sweeping through the world (the
// player): move() slides along walls, steps up ledges of `stepOffset`, keeps to
// the ground going down; simulate() adds gravity and jumping. It is a collider
// too, so rays and sphere casts see the character's capsule, and colliders can be
// told to ignore it (ignoreCollision), which lets it pass through them.
//
// The controller writes its object's position; moving the transform by hand
// (a teleport) is taken up at the next move.
#include <cstdint>
#include <memory>

#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collider.h"

namespace physics {

class CharacterController : public Collider {
  public:
    float radius = 0.4f;
    float height = 1.8f;
    float stepOffset = 0.4f;
    float slopeLimit = 45.f;  // degrees
    float skinWidth = 0.02f;
    float gravity = 9.81f;
    float jumpSpeed = 5.f;
    LayerMask collidesWith = kAllLayers;  // set in code

    CharacterController() { center = {0.f, 0.9f, 0.f}; }

    void describe(engine::FieldVisitor& v) override;
    Shape shape() const override { return CapsuleShape{radius, height}; }

    // Moves by `displacement` (world units); returns MoveFlags bits. Nothing
    // happens while the controller is not in the world.
    std::uint8_t move(const engine::Vec3& displacement);
    // One frame of walking at `walkVelocity` (horizontal) with gravity and `jump`,
    // over the game clock's frame time.
    std::uint8_t simulate(const engine::Vec3& walkVelocity, bool jump);

    bool isGrounded() const { return mover_ && mover_->isGrounded(); }
    engine::Vec3 velocity() const { return mover_ ? mover_->velocity() : engine::Vec3{0.f}; }
    std::uint8_t collisionFlags() const { return flags_; }

  protected:
    void onEnable() override;
    void onDisable() override;
    bool shapeIs(const Shape& sent) const override;

  private:
    MoverSettings settings() const;
    void followTransform();
    void writeTransform();

    std::unique_ptr<CapsuleMover> mover_;
    std::uint64_t writtenVersion_ = 0;
    std::uint8_t flags_ = kMoveFree;
};

}  // namespace physics
