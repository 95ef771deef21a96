/*
 * Turns each frame's input into capsule movement in a fixed order: read the input, settle the
 * stance, turn the body to the view's yaw, walk or swim, then ease the heights and the lean. A
 * stance changes at once, while the capsule and eye heights follow over later frames. The results
 * stay in public fields that other components can read. Fall tracking (`airPeak_`, `wasGrounded_`)
 * carries over between frames, so whatever moves the body outside `walk` has to reset the peak
 * itself.
 */
#include "platform/fps/PlayerBody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"

namespace fps {

// The private state is not listed: the frame's wishes are rebuilt by `readInput`, and the fall's
// peak is set again in `onStart`.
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
        // Standing shares the final return, so a value outside the enum also gets the standing
        // height.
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

// Room above the capsule for it to grow to `height`: a sphere of the capsule's radius swept up
// from the top of the capsule as it is now.
bool PlayerBody::hasHeadroom(float height) const {
    physics::CharacterController* c = capsule.get();
    physics::CollisionWorld* world = c ? c->world() : nullptr;
    if (!world) return true;
    // Measured from the capsule's present height, which may be partway through a change. From a
    // settled crouch to standing it is 1.8 - 1.15 = 0.65.
    const float rise = height - c->height;
    if (rise <= 0) return true;
    // Slightly narrower than the capsule, so a wall it brushes against does not count as a
    // ceiling.
    const float radius = c->radius * 0.95f;
    // The centre of the capsule's top cap, one radius below its highest point.
    const engine::Vec3 top = transform().position() + engine::Vec3{0, c->height - c->radius, 0};
    const physics::QueryFilter filter{c->collidesWith, physics::TriggerHits::Ignore, c->body()};
    return !world->sphereCast(top, radius, engine::kUp, rise + c->skinWidth, filter);
}

bool PlayerBody::setStance(Stance wanted) {
    if (wanted == stance) return true;
    if (!hasHeadroom(stanceHeight(wanted))) return false;
    // `crouched` and `prone` mirror `stance` and must change with it. The heights are left to
    // `updateHeights`.
    stance = wanted;
    crouched = stance == Stance::Crouch;
    prone = stance == Stance::Prone;
    return true;
}

void PlayerBody::teleport(const engine::Vec3& position) {
    transform().setPosition(position);
    velocity = engine::Vec3{0};
    fallingDistance = 0;
    // The peak moves too, or a teleport downwards would count as a fall: from y 20 to a landing at
    // y 0 would cost (20 - 6) * 12 = 168 points.
    airPeak_ = position.y;
}

void PlayerBody::setInWater(bool inWater, float surfaceHeight) {
    // Takes effect at the next update, where water first asks for the standing stance.
    inWater_ = inWater;
    waterSurface_ = surfaceHeight;
}

void PlayerBody::onStart() {
    capsule = object().getComponent<physics::CharacterController>();
    input_ = object().getComponent<PlayerInput>();
    character_ = object().getComponent<PlayerCharacter>();
    look_ = object().findInTree<PlayerLook>(true);
    // Set outright rather than eased, so a player placed in a crouch does not sink into it on the
    // first frames.
    capsuleHeight = stanceHeight(stance);
    camHeight = stanceCamHeight(stance);
    crouched = stance == Stance::Crouch;
    prone = stance == Stance::Prone;
    airPeak_ = transform().position().y;
    // The head at the lean point is the player's own: the capsule must not bump into it.
    physics::CharacterController* c = capsule.get();
    physics::Collider* head = leanCol.get();
    if (c && head && c->world() && head->world())
        if (auto* physicsSystem = engine().system<physics::PhysicsSystem>())
            physicsSystem->ignoreCollision(*c, *head);
}

void PlayerBody::onUpdate() {
    physics::CharacterController* c = capsule.get();
    const float dt = engine().clock().frameTime();
    // `swim` divides by `dt`, so a frame in which no time passes is skipped whole, input included.
    if (!c || dt <= 0) return;
    const double now = engine().clock().now();

    // Input comes first because `updateStance` acts on its wishes and may use up the jump before
    // `walk` sees it.
    readInput();
    updateStance();
    const float yaw = look_ ? look_.get()->yaw : transform().eulerAngles().y;
    // The body faces the view: the rig's lean offset and the model use the player's right.
    transform().setRotation(engine::fromEuler({0, yaw, 0}));
    if (PlayerLook* look = look_.get()) look->writeRotation();  // the pivot keeps the view's turn

    // A crouched player under a low ceiling cannot stand up, so he goes on walking in the water
    // until there is room.
    swimming = inWater_ && stance == Stance::Stand;
    if (swimming)
        swim(*c, dt);
    else
        walk(*c, now);

    // Heights go before the lean, which places the lean point at the new `camHeight`.
    updateHeights(*c, dt);
    updateLean(dt);
}

void PlayerBody::readInput() {
    const PlayerInput* in = input_.get();
    const PlayerCharacter* who = character_.get();
    // Cleared before the early return, so a player whose movement is stopped stands still, and his
    // lean eases back to upright.
    wantJump_ = false;
    wantSprint_ = false;
    crouchPressed_ = pronePressed_ = false;
    inputX = inputY = 0;
    leanTarget_ = 0;
    if (!in || (who && who->movementStopped())) return;
    inputX = in->moveX;
    inputY = in->moveY;
    // A diagonal stick is no faster than a straight one.
    const float length = std::sqrt(inputX * inputX + inputY * inputY);
    // A full diagonal (1, 1) becomes about (0.71, 0.71). Shorter input is kept, so a half-tilted
    // stick still walks slowly.
    if (length > 1) inputX /= length, inputY /= length;
    wantJump_ = in->pressed(touch::Action::Jump);
    wantSprint_ = in->held(touch::Action::Sprint);
    crouchPressed_ = in->pressed(touch::Action::Crouch);
    pronePressed_ = in->pressed(touch::Action::Prone);
    // Holding both sides cancels out to upright.
    if (in->held(touch::Action::LeanLeft)) leanTarget_ -= 1;
    if (in->held(touch::Action::LeanRight)) leanTarget_ += 1;
}

// Crouch and prone are toggles; jumping or sprinting stands the player up first.
void PlayerBody::updateStance() {
    // Later tests override earlier ones: prone beats crouch, jumping or sprinting beats both, and
    // water beats everything.
    Stance wanted = stance;
    if (crouchPressed_) wanted = stance == Stance::Crouch ? Stance::Stand : Stance::Crouch;
    if (pronePressed_) wanted = stance == Stance::Prone ? Stance::Stand : Stance::Prone;
    if ((wantJump_ || (wantSprint_ && inputY > 0)) && stance != Stance::Stand) {
        wanted = Stance::Stand;
        wantJump_ = false;  // the press stands him up; the next one jumps
    }
    if (inWater_) wanted = Stance::Stand;
    // A refusal leaves the stance as it was. Water or a held forward sprint asks again each frame
    // until there is headroom.
    if (wanted != stance) setStance(wanted);
}

void PlayerBody::walk(physics::CharacterController& c, double now) {
    const bool forward = inputY > 0.5f;
    const bool aiming = character_ && character_->zoomed;
    // `grounded` is still last frame's value here, since the controller has not moved yet.
    sprinting = wantSprint_ && forward && stance == Stance::Stand && grounded && !aiming;
    float speed = sprinting ? sprintSpeed : stanceSpeed(stance);
    // Scales the whole velocity, sideways part included: a walk at 4.5 drops to 3.375.
    if (inputY < 0) speed *= backwardFactor;
    const engine::Vec3 forwardDir = transform().forward();
    const engine::Vec3 rightDir = transform().right();
    engine::Vec3 walkVelocity = (rightDir * inputX + forwardDir * inputY) * speed;
    walkVelocity.y = 0;

    const bool jump = wantJump_ && grounded && stance == Stance::Stand;
    c.simulate(walkVelocity, jump);
    velocity = c.velocity();
    const bool nowGrounded = c.isGrounded();
    const float y = transform().position().y;

    if (jump) jumping = true;
    if (!nowGrounded) {
        airPeak_ = std::max(airPeak_, y);  // it holds the ground left behind, then the jump's top
        fallingDistance = std::max(0.f, airPeak_ - y);
    } else {
        // Must run before the peak is reset below. Landing higher than the peak gives a negative
        // fall, which does no harm.
        if (!wasGrounded_) land(airPeak_ - y, now);
        fallingDistance = 0;
        airPeak_ = y;
    }
    grounded = nowGrounded;
    wasGrounded_ = nowGrounded;
    const float horizontalSpeed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // Input alone is not enough: a player pushing against a wall that stops him is not moving, and
    // so not sprinting.
    moving = grounded && (std::abs(inputX) > 0.1f || std::abs(inputY) > 0.1f) && horizontalSpeed > 0.1f;
    if (!moving) sprinting = false;
}

void PlayerBody::land(float fallen, double now) {
    jumping = false;
    landTime = static_cast<float>(now);
    // With the default settings a fall of 8 units costs (8 - 6) * 12 = 24 points, and one of 6 or
    // less costs nothing.
    if (fallen > fallDamageHeight && fallDamagePerUnit > 0)
        if (PlayerCharacter* who = character_.get()) who->applyDamage((fallen - fallDamageHeight) * fallDamagePerUnit);
}

// In water the player swims where he looks: no gravity, no jumping; the surface holds the eye
// just above the water unless he dives.
void PlayerBody::swim(physics::CharacterController& c, float dt) {
    sprinting = false;
    jumping = false;
    const engine::Quat view = look_ ? engine::fromEuler({look_->pitch, look_->yaw, 0}) : transform().rotation();
    engine::Vec3 motion = (view * engine::kRight * inputX + view * engine::kForward * inputY) * swimSpeed * dt;
    const float eyeY = transform().position().y + camHeight;
    // Also pulls down an eye that is already too high: with the surface at 10 and the eye at 10.3,
    // the vertical motion becomes -0.2.
    if (eyeY + motion.y > waterSurface_ + 0.1f) motion.y = std::min(motion.y, waterSurface_ + 0.1f - eyeY);
    if (wantJump_) motion.y += swimSpeed * dt;  // the jump control swims up
    c.move(motion);
    // The velocity asked for, not what the controller managed after collisions.
    velocity = motion / dt;
    grounded = c.isGrounded();
    wasGrounded_ = grounded;
    fallingDistance = 0;
    // Moving the peak along means a fall into water does no damage, and a later drop is measured
    // from here.
    airPeak_ = transform().position().y;
    moving = std::abs(inputX) > 0.1f || std::abs(inputY) > 0.1f;
}

void PlayerBody::updateHeights(physics::CharacterController& c, float dt) {
    const float step = stanceChangeSpeed * dt;
    // At 4 units per second, standing to crouching takes about 0.16 s for the capsule and 0.15 s
    // for the eye.
    capsuleHeight = engine::moveTowards(capsuleHeight, stanceHeight(stance), step);
    const float eye = swimming ? swimCamHeight : stanceCamHeight(stance);
    camHeight = engine::moveTowards(camHeight, eye, step);
    // The capsule keeps its feet where they are and grows or shrinks at the top.
    const float height = std::max(capsuleHeight, 2 * c.radius);
    // The controller is touched only when the height differs, not on every frame.
    if (c.height != height) {
        c.height = height;
        c.center = {0, height * 0.5f, 0};
    }
}

void PlayerBody::updateLean(float dt) {
    const bool mayLean = !sprinting && !swimming && stance != Stance::Prone;
    // When leaning is not allowed the target becomes 0, so the lean eases out instead of snapping.
    // At 5 per second, a full lean takes 0.2 s.
    leanAmt = engine::moveTowards(leanAmt, mayLean ? leanTarget_ : 0.f, leanSpeed * dt);
    leanPos = leanAmt * leanDistance;
    if (engine::SceneObject* point = leanObj.get())
        point->transform().setLocalPosition({leanPos, camHeight, 0});
}

}  // namespace fps
