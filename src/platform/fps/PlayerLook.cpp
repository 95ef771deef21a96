#include "platform/fps/PlayerLook.h"

#include <algorithm>
#include <cmath>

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

void PlayerLook::addRecoil(float upDegrees, float sideDegrees) {
    recoilPitch -= upDegrees;
    recoilYaw += sideDegrees;
}

void PlayerLook::setAngles(float newYaw, float newPitch) {
    yaw = std::fmod(newYaw, 360.f);
    pitch = std::clamp(newPitch, minPitch, maxPitch);
    lastMovedTime = static_cast<float>(engine().clock().now());
    writeRotation();
}

void PlayerLook::onStart() {
    // The menu creates the key; a level started without the menu keeps the scene's value rather
    // than reading a missing key as 0 and freezing the view.
    const engine::Prefs& prefs = engine().prefs();
    if (prefs.hasKey(keys::kSenstivity.name)) sensitivity = engine::get(prefs, keys::kSenstivity);
    if (!input) input = object().findInAncestry<PlayerInput>();
    // The view starts the way the scene turned the pivot.
    const engine::Vec3 angles = transform().eulerAngles();
    yaw = angles.y;
    pitch = std::clamp(engine::deltaAngle(0, angles.x), minPitch, maxPitch);
    writeRotation();
}

void PlayerLook::onUpdate() {
    const engine::Clock& clock = engine().clock();
    horizontalDelta = verticalDelta = 0;
    if (clock.timeScale() <= 0) return;  // a paused game does not turn
    if (const PlayerInput* in = input.get()) {
        const float scale = sensitivity * degreesPerUnit;
        horizontalDelta = in->lookX * scale;
        verticalDelta = -in->lookY * scale;  // up on the stick or mouse looks up: pitch falls
    }
    if (horizontalDelta != 0 || verticalDelta != 0) {
        yaw = std::fmod(yaw + horizontalDelta, 360.f);
        pitch = std::clamp(pitch + verticalDelta, minPitch, maxPitch);
        lastMovedTime = static_cast<float>(clock.now());
    }
    // The kick returns a share of itself each second, whatever the frame rate.
    const float keep = std::exp(-recoilReturnSpeed * clock.frameTime());
    recoilPitch *= keep;
    recoilYaw *= keep;
    writeRotation();
}

void PlayerLook::writeRotation() {
    yawRotation = engine::angleAxis(yaw + recoilYaw, engine::kUp);
    pitchRotation = engine::angleAxis(std::clamp(pitch + recoilPitch, minPitch, maxPitch), engine::kRight);
    lookRotation = yawRotation * pitchRotation;
    // In third person the rig places the pivot; while it orbits freely it leaves it alone too.
    if (!thirdPerson && !idleRotate) transform().setRotation(lookRotation);
}

}  // namespace fps
