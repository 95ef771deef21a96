/*
 * Each frame the look component's deltas become clamped targets, and both offsets move a share of
 * the way there.
 */
#include "platform/fps/WeaponSway.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/PlayerLook.h"

namespace fps {

void WeaponSway::describe(engine::FieldVisitor& v) {
    v.field("swayPerDegree", swayPerDegree);
    v.field("maxSway", maxSway);
    v.field("returnSpeed", returnSpeed);
    v.field("localSide", localSide);
    v.field("localRaise", localRaise);
}

void WeaponSway::onUpdate() {
    // Retried each frame until found; meanwhile both offsets ease to zero.
    if (!look_) look_ = object().findInAncestry<PlayerLook>();
    const PlayerLook* look = look_.get();
    const float dt = engine().clock().frameTime();
    const float turnX = look ? look->horizontalDelta : 0.f;
    const float turnY = look ? look->verticalDelta : 0.f;
    // A 0.2 s frame at speed 6 gives 1.2, held to 1 so the offset can't overshoot.
    const float follow = std::clamp(returnSpeed * dt, 0.f, 1.f);
    // By default, turning 20 degrees gives -0.06, held to -0.05.
    localSide = engine::lerp(localSide, std::clamp(-turnX * swayPerDegree, -maxSway, maxSway), follow);
    localRaise = engine::lerp(localRaise, std::clamp(turnY * swayPerDegree, -maxSway, maxSway), follow);
}

}  // namespace fps
