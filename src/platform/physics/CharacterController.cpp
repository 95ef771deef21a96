/*
 * Ties a character's capsule collider to a CapsuleMover and its object's transform. The base class
 * creates the body on enabling, the mover is then built on that body, and it is dropped again
 * before the body goes. A move runs in three steps: followTransform() takes in outside changes,
 * the mover sweeps, and writeTransform() publishes the result. The transform's version number
 * links the steps, since it tells the controller's own writes from those of others.
 */
#include "platform/physics/CharacterController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace physics {

void CharacterController::describe(engine::FieldVisitor& v) {
    Collider::describe(v);
    v.field("radius", radius);
    v.field("height", height);
    v.field("stepOffset", stepOffset);
    v.field("slopeLimit", slopeLimit);
    v.field("skinWidth", skinWidth);
    v.field("gravity", gravity);
    v.field("jumpSpeed", jumpSpeed);
}

bool CharacterController::shapeIs(const Shape& sent) const {
    // The variant holds another type until a capsule has been sent, and that counts as a mismatch.
    const auto* capsule = std::get_if<CapsuleShape>(&sent);
    return capsule && capsule->radius == radius && capsule->height == height;
}

MoverSettings CharacterController::settings() const {
    MoverSettings s;
    s.radius = radius;
    s.height = height;
    s.center = center;
    s.stepOffset = stepOffset;
    s.slopeLimit = slopeLimit;
    s.skinWidth = skinWidth;
    s.gravity = gravity;
    s.jumpSpeed = jumpSpeed;
    s.layer = object().layer();
    s.collidesWith = collidesWith;
    s.owner = const_cast<CharacterController*>(this);
    return s;
}

void CharacterController::onEnable() {
    Collider::onEnable();
    // Without a physics system there is no world, so mover_ stays empty and move() and simulate()
    // return kMoveFree.
    if (CollisionWorld* w = world()) {
        mover_ = std::make_unique<CapsuleMover>(*w, settings(), body());
        mover_->teleport(transform().position());
        writtenVersion_ = transform().version();
    }
}

void CharacterController::onDisable() {
    // The mover works on the collider's body, so it has to go before the base class destroys that
    // body.
    mover_.reset();
    Collider::onDisable();
}

void CharacterController::followTransform() {
    // Only a move by hand is a teleport: turning the character keeps its jump and its fall.
    if (transform().version() != writtenVersion_) {
        const engine::Vec3 placed = transform().position();
        // Turning or scaling also raises the version, so the distance decides whether this was a
        // teleport.
        if (glm::distance(placed, mover_->position()) > 1e-5f) mover_->teleport(placed);
        writtenVersion_ = transform().version();
    }
    const MoverSettings wanted = settings();
    const MoverSettings& have = mover_->settings();
    if (wanted.radius != have.radius || wanted.height != have.height || wanted.center != have.center ||
        wanted.stepOffset != have.stepOffset || wanted.slopeLimit != have.slopeLimit ||
        wanted.skinWidth != have.skinWidth || wanted.gravity != have.gravity ||
        wanted.jumpSpeed != have.jumpSpeed || wanted.collidesWith != have.collidesWith)
        mover_->setSettings(wanted);
}

void CharacterController::writeTransform() {
    transform().setPosition(mover_->position());
    // Setting the position changes the version; remembering it here keeps the next move from
    // taking this write for a move by hand.
    writtenVersion_ = transform().version();
}

std::uint8_t CharacterController::move(const engine::Vec3& displacement) {
    if (!mover_) return kMoveFree;
    followTransform();
    flags_ = mover_->move(displacement);
    writeTransform();
    return flags_;
}

std::uint8_t CharacterController::simulate(const engine::Vec3& walkVelocity, bool jump) {
    if (!mover_) return kMoveFree;
    followTransform();
    flags_ = mover_->simulate(engine().clock().frameTime(), walkVelocity, jump);
    writeTransform();
    return flags_;
}

}  // namespace physics
