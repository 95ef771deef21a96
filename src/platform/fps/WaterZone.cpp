/*
 * Tells the player's body when it enters or leaves the water, and the camera rig when the eye goes
 * under or comes up. Each update tests the player against the volume's bounds and compares the
 * results with the two stored flags; onDisable uses those same flags to undo what is still in
 * force.
 */
#include "platform/fps/WaterZone.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerBody.h"
#include "platform/physics/Collider.h"

namespace fps {

void WaterZone::describe(engine::FieldVisitor& v) {
    v.field("surfaceOffset", surfaceOffset);
    v.field("playerInside", playerInside);
    v.field("eyeUnderwater", eyeUnderwater);
}

void WaterZone::onUpdate() {
    const physics::Collider* volume = object().getComponent<physics::Collider>();
    const physics::CollisionWorld* world = volume ? volume->world() : nullptr;
    if (!body_)
        if (engine::SceneObject* player = CameraRig::findPlayer(engine())) body_ = player->getComponent<PlayerBody>();
    PlayerBody* body = body_.get();
    if (!world || !body) return;
    engine::Vec3 min, max;
    world->bounds(volume->body(), min, max);
    // With a top of 10 and an offset of 0.5 the surface is 9.5: feet at 8 with a capsule of 2 put
    // the middle at 9, in the water, while an eye at 9.7 is still above.
    const float surface = max.y - surfaceOffset;
    const engine::Vec3 feet = body->transform().position();
    // In the water once the middle of the body is below the surface.
    const engine::Vec3 middle = feet + engine::kUp * (body->capsuleHeight * 0.5f);
    const bool inside = middle.x >= min.x && middle.x <= max.x && middle.z >= min.z && middle.z <= max.z &&
                        middle.y >= min.y && middle.y <= surface;
    const bool eyeUnder = inside && feet.y + body->camHeight < surface;
    // Only changes are sent, so a zone the player is not in does not keep clearing the state
    // another zone has set.
    if (inside != playerInside) body->setInWater(inside, surface);
    if (eyeUnder != eyeUnderwater)
        if (CameraRig* rig = CameraRig::find(engine())) rig->viewUnderwater = eyeUnder;
    playerInside = inside;
    eyeUnderwater = eyeUnder;
}

void WaterZone::onDisable() {
    // No update will notice the player leaving a disabled zone, so the swimming state is ended
    // here.
    if (PlayerBody* body = body_.get(); body && playerInside) body->setInWater(false, 0);
    if (eyeUnderwater)
        if (CameraRig* rig = CameraRig::find(engine())) rig->viewUnderwater = false;
    playerInside = eyeUnderwater = false;
}

}  // namespace fps
