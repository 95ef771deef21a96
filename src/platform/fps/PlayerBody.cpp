#include "platform/fps/PlayerBody.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/physics/CharacterController.h"

namespace fps {

void PlayerBody::describe(engine::FieldVisitor& v) {
    v.field("walkSpeed", walkSpeed);
    v.field("sprintSpeed", sprintSpeed);
    v.field("crouchSpeed", crouchSpeed);
    v.field("proneSpeed", proneSpeed);
    v.field("swimSpeed", swimSpeed);
    v.field("backwardFactor", backwardFactor);
    v.field("standHeight", standHeight);
    v.field("crouchHeight", crouchHeight);
    v.field("proneHeight", proneHeight);
    v.field("standCamHeight", standCamHeight);
    v.field("crouchCamHeight", crouchCamHeight);
    v.field("proneCamHeight", proneCamHeight);
    v.field("swimCamHeight", swimCamHeight);
    v.field("stanceChangeSpeed", stanceChangeSpeed);
    v.field("camDampTime", camDampTime);
    v.field("leanDistance", leanDistance);
    v.field("leanSpeed", leanSpeed);
    v.field("fallDamageHeight", fallDamageHeight);
    v.field("fallDamagePerUnit", fallDamagePerUnit);
    v.field("leanObj", leanObj);
    v.field("leanCol", leanCol);
    v.field("mainObj", mainObj);
    v.field("capsule", capsule);
    v.field("stance", stance);
    v.field("crouched", crouched);
    v.field("prone", prone);
    v.field("moving", moving);
    v.field("sprinting", sprinting);
    v.field("jumping", jumping);
    v.field("grounded", grounded);
    v.field("swimming", swimming);
    v.field("inputX", inputX);
    v.field("inputY", inputY);
    v.field("fallingDistance", fallingDistance);
    v.field("leanAmt", leanAmt);
    v.field("leanPos", leanPos);
    v.field("camHeight", camHeight);
    v.field("capsuleHeight", capsuleHeight);
    v.field("landTime", landTime);
    v.field("dropTime", dropTime);
    v.field("velocity", velocity);
}

float PlayerBody::stanceHeight(Stance s) const {
    switch (s) {
        case Stance::Crouch: return crouchHeight;
        case Stance::Prone: return proneHeight;
        case Stance::Stand: break;
    }
    return standHeight;
}

float PlayerBody::stanceCamHeight(Stance s) const {
    switch (s) {
        case Stance::Crouch: return crouchCamHeight;
        case Stance::Prone: return proneCamHeight;
        case Stance::Stand: break;
    }
    return standCamHeight;
}

float PlayerBody::stanceSpeed(Stance s) const {
    switch (s) {
        case Stance::Crouch: return crouchSpeed;
        case Stance::Prone: return proneSpeed;
        case Stance::Stand: break;
    }
    return walkSpeed;
}

bool PlayerBody::hasHeadroom(float) const {
    return true;
}

bool PlayerBody::setStance(Stance wanted) {
    if (wanted == stance) return true;
    if (stanceHeight(wanted) > capsuleHeight && !hasHeadroom(stanceHeight(wanted))) return false;
    stance = wanted;
    crouched = stance == Stance::Crouch;
    prone = stance == Stance::Prone;
    return true;
}

void PlayerBody::teleport(const engine::Vec3& position) {
    transform().setPosition(position);
    velocity = engine::Vec3{0};
    fallingDistance = 0;
    fallStartHeight_ = position.y;
}

void PlayerBody::setInWater(bool inWater, float surfaceHeight) {
    inWater_ = inWater;
    waterSurface_ = surfaceHeight;
}

void PlayerBody::onStart() {
    capsule = object().getComponent<physics::CharacterController>();
    capsuleHeight = standHeight;
    camHeight = standCamHeight;
    fallStartHeight_ = transform().position().y;
}

void PlayerBody::onUpdate() {}

}  // namespace fps
