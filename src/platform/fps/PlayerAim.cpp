#include "platform/fps/PlayerAim.h"

#include "platform/engine/FieldVisitor.h"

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

void PlayerAim::onUpdate() {}

}  // namespace fps
