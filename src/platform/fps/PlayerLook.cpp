#include "platform/fps/PlayerLook.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/PlayerInput.h"

namespace fps {

void PlayerLook::describe(engine::FieldVisitor& v) {
    v.field("sensitivity", sensitivity);
    v.field("degreesPerUnit", degreesPerUnit);
    v.field("minPitch", minPitch);
    v.field("maxPitch", maxPitch);
    v.field("recoilReturnSpeed", recoilReturnSpeed);
    v.field("input", input);
    v.field("yaw", yaw);
    v.field("pitch", pitch);
    v.field("recoilYaw", recoilYaw);
    v.field("recoilPitch", recoilPitch);
    v.field("horizontalDelta", horizontalDelta);
    v.field("verticalDelta", verticalDelta);
    v.field("lastMovedTime", lastMovedTime);
    v.field("thirdPerson", thirdPerson);
    v.field("idleRotate", idleRotate);
}

void PlayerLook::onStart() {
    // The menu creates the key; a level started without the menu keeps the scene's value rather
    // than reading a missing key as 0 and freezing the view.
    const engine::Prefs& prefs = engine().prefs();
    if (prefs.hasKey(keys::kSenstivity.name)) sensitivity = engine::get(prefs, keys::kSenstivity);
}

void PlayerLook::addRecoil(float upDegrees, float sideDegrees) {
    recoilPitch -= upDegrees;
    recoilYaw += sideDegrees;
}

void PlayerLook::setAngles(float newYaw, float newPitch) {
    yaw = newYaw;
    pitch = newPitch;
    lastMovedTime = static_cast<float>(engine().clock().now());
}

void PlayerLook::onUpdate() {}

}  // namespace fps
