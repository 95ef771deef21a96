/*
 * Turns the body's horizontal speed into a running phase and derives five bob values from its
 * sine. While the body moves the values are set outright; otherwise, or with no body found, they
 * ease towards 0 and the phase waits where it stopped.
 */
#include "platform/fps/ViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/PlayerBody.h"

namespace fps {

void ViewAnimation::describe(engine::FieldVisitor& v) {
    v.field("stepsPerUnit", stepsPerUnit);
    v.field("settleSpeed", settleSpeed);
    v.field("camPosAnimX", camPosAnimX);
    v.field("camPosAnimY", camPosAnimY);
    v.field("camAngleAnimX", camAngleAnimX);
    v.field("camAngleAnimY", camAngleAnimY);
    v.field("camAngleAnimZ", camAngleAnimZ);
    v.field("phase", phase);
}

void ViewAnimation::onUpdate() {
    const float dt = engine().clock().frameTime();
    if (!body_) body_ = object().findInAncestry<PlayerBody>();
    const PlayerBody* body = body_.get();
    if (body && body->moving) {
        const float pace = std::sqrt(body->velocity.x * body->velocity.x + body->velocity.z * body->velocity.z);
        // At 4 units a second and 0.55 cycles a unit the phase runs 2.2 cycles a second; fmod
        // keeps it below one turn.
        phase = std::fmod(phase + pace * stepsPerUnit * 2 * glm::pi<float>() * dt, 2 * glm::pi<float>());
        // One sway to each side per cycle, a dip at every step (two per cycle).
        camPosAnimX = std::sin(phase);
        camPosAnimY = -std::abs(std::sin(phase));
        camAngleAnimX = std::sin(phase) * 0.5f;
        camAngleAnimY = std::sin(2 * phase);
        camAngleAnimZ = std::sin(phase);
        return;
    }
    // Speed 6 over a 0.1 s frame removes 0.6 of what is left; the clamp stops a longer frame from
    // swinging past 0.
    const float settle = std::clamp(settleSpeed * dt, 0.f, 1.f);
    for (float* value : {&camPosAnimX, &camPosAnimY, &camAngleAnimX, &camAngleAnimY, &camAngleAnimZ})
        *value = engine::lerp(*value, 0.f, settle);
}

}  // namespace fps
