/*
 * Works out each frame how the view bobs and rolls and where the held weapon sits. onUpdate()
 * reads the body's stance, the character's zoom and the look's turn, writes the resulting amounts
 * into public fields, and ends with placeWeapon(), which turns the eased offsets and the aim blend
 * into the weapon's local position. The settings are only read; the results are rewritten or eased
 * on each update.
 */
#include "platform/fps/PlayerAim.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponSway.h"

namespace fps {

void PlayerAim::describe(engine::FieldVisitor& v) {
    v.field("walkPosBob", walkPosBob);
    v.field("walkAngleBob", walkAngleBob);
    v.field("sprintBobFactor", sprintBobFactor);
    v.field("crouchBobFactor", crouchBobFactor);
    v.field("proneBobFactor", proneBobFactor);
    v.field("swimBobFactor", swimBobFactor);
    v.field("zoomBobFactor", zoomBobFactor);
    v.field("sprintRoll", sprintRoll);
    v.field("walkRoll", walkRoll);
    v.field("lookRollSetting", lookRollSetting);
    v.field("slowMoLookRollSetting", slowMoLookRollSetting);
    v.field("swimLookRollSetting", swimLookRollSetting);
    v.field("rollReturn", rollReturn);
    v.field("swimRollReturn", swimRollReturn);
    v.field("sideOffsetPerDegree", sideOffsetPerDegree);
    v.field("raiseOffsetPerDegree", raiseOffsetPerDegree);
    v.field("maxOffset", maxOffset);
    v.field("offsetReturnSpeed", offsetReturnSpeed);
    v.field("hipPosition", hipPosition);
    v.field("aimPosition", aimPosition);
    v.field("aimMoveSpeed", aimMoveSpeed);
    // From here to swimRollReturnSpeed the fields are results: a value set from outside lasts
    // until the next onUpdate().
    v.field("camPosBobAmtX", camPosBobAmtX);
    v.field("camPosBobAmtY", camPosBobAmtY);
    v.field("camAngleBobAmtX", camAngleBobAmtX);
    v.field("camAngleBobAmtY", camAngleBobAmtY);
    v.field("camAngleBobAmtZ", camAngleBobAmtZ);
    v.field("sprintStrafeRoll", sprintStrafeRoll);
    v.field("walkStrafeRoll", walkStrafeRoll);
    v.field("lookRoll", lookRoll);
    v.field("slowMoLookRoll", slowMoLookRoll);
    v.field("swimLookRoll", swimLookRoll);
    v.field("rollReturnSpeed", rollReturnSpeed);
    v.field("swimRollReturnSpeed", swimRollReturnSpeed);
    v.field("sideOffset", sideOffset);
    v.field("raiseOffset", raiseOffset);
    v.field("jumpAmt", jumpAmt);
    v.field("aimBlend", aimBlend);
}

void PlayerAim::onStart() {
    body_ = object().getComponent<PlayerBody>();
    character_ = object().getComponent<PlayerCharacter>();
    look_ = object().findInTree<PlayerLook>(true);
}

void PlayerAim::onUpdate() {
    const float dt = engine().clock().frameTime();
    const PlayerBody* body = body_.get();
    const PlayerCharacter* character = character_.get();
    const PlayerLook* look = look_.get();
    const bool zoomed = character && character->zoomed;

    // Bob grows with pace and shrinks low down and while aiming.
    float bob = 1;
    if (body) {
        // The first match wins, so swimming outranks sprinting, and prone outranks crouched when
        // both flags are set.
        if (body->swimming) bob = swimBobFactor;
        else if (body->sprinting) bob = sprintBobFactor;
        else if (body->prone) bob = proneBobFactor;
        else if (body->crouched) bob = crouchBobFactor;
    }
    // Multiplies the stance factor rather than replacing it: a crouch factor of 0.5 with a zoom
    // factor of 0.4 leaves 0.2 of the walking bob.
    if (zoomed) bob *= zoomBobFactor;
    camPosBobAmtX = walkPosBob.x * bob;
    camPosBobAmtY = walkPosBob.y * bob;
    camAngleBobAmtX = walkAngleBob.x * bob;
    camAngleBobAmtY = walkAngleBob.y * bob;
    camAngleBobAmtZ = walkAngleBob.z * bob;
    sprintStrafeRoll = sprintRoll;
    walkStrafeRoll = walkRoll * (zoomed ? zoomBobFactor : 1.f);
    lookRoll = lookRollSetting * (zoomed ? zoomBobFactor : 1.f);
    slowMoLookRoll = slowMoLookRollSetting;
    swimLookRoll = swimLookRollSetting;
    rollReturnSpeed = rollReturn;
    swimRollReturnSpeed = swimRollReturn;

    // The weapon trails the turn of the view a little and comes back.
    const float turnX = look ? look->horizontalDelta : 0.f;
    const float turnY = look ? look->verticalDelta : 0.f;
    // The share of the remaining gap closed this frame: a speed of 8 at 0.02 s gives 0.16. The
    // upper limit of 1 keeps a long frame from overshooting the goal.
    const float follow = std::clamp(offsetReturnSpeed * dt, 0.f, 1.f);
    // The turn is limited before the easing, so a sudden flick pulls the weapon no further than
    // maxOffset. Without a turn the goal is 0, which brings it back.
    sideOffset = engine::lerp(sideOffset, std::clamp(-turnX * sideOffsetPerDegree, -maxOffset, maxOffset), follow);
    raiseOffset = engine::lerp(raiseOffset, std::clamp(turnY * raiseOffsetPerDegree, -maxOffset, maxOffset), follow);
    // Moves at a steady rate, unlike the offsets: at aimMoveSpeed 5 the whole way from hip to aim
    // takes 0.2 s, and letting go midway returns from where it stands.
    aimBlend = engine::moveTowards(aimBlend, zoomed ? 1.f : 0.f, aimMoveSpeed * dt);
    placeWeapon();
}

// The weapon object: hip or aimed placement, the sway's and the turn's offsets, the landing dip.
void PlayerAim::placeWeapon() {
    const PlayerCharacter* character = character_.get();
    engine::SceneObject* weapon = character ? character->weaponObj.get() : nullptr;
    if (!weapon) return;
    // aimBlend 0 gives the hip position, 1 the aimed one.
    engine::Vec3 at = hipPosition + (aimPosition - hipPosition) * aimBlend;
    at += engine::Vec3{sideOffset, raiseOffset - jumpAmt, 0};
    if (const WeaponSway* sway = weapon->getComponent<WeaponSway>(); sway && sway->enabled())
        at += engine::Vec3{sway->localSide, sway->localRaise, 0};
    // The position is built from the hip placement each time and replaces the old one, so offsets
    // do not add up over frames. Other code that moves the weapon object locally is overwritten
    // here.
    weapon->transform().setLocalPosition(at);
}

}  // namespace fps
