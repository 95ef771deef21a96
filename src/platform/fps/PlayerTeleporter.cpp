/*
 * Compares the player's feet each update with the bounds of the collider on the same object, and
 * hands the destination to teleportPlayer when they pass from outside to inside. teleportPlayer
 * needs no pad: it moves the body, then turns the look, then sets the rig. The stored inside flag
 * makes one stay on the pad cause one move.
 */
#include "platform/fps/PlayerTeleporter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerLook.h"
#include "platform/physics/Collider.h"

namespace fps {
namespace {

PlayerBody* findPlayer(const engine::Engine& engine) {
    engine::SceneObject* player = CameraRig::findPlayer(engine);
    return player ? player->getComponent<PlayerBody>() : nullptr;
}

}  // namespace

void PlayerTeleporter::describe(engine::FieldVisitor& v) {
    v.field("destination", destination);
    v.field("setYaw", setYaw);
}

bool PlayerTeleporter::teleportPlayer(engine::Engine& engine, const engine::Vec3& position, const float* yaw) {
    PlayerBody* body = findPlayer(engine);
    if (!body) return false;
    body->teleport(position);
    PlayerLook* look = body->object().findInTree<PlayerLook>(true);
    // Only the heading changes; the pitch the player had is passed back in.
    if (yaw && look) look->setAngles(*yaw, look->pitch);
    if (CameraRig* rig = CameraRig::find(engine)) {
        // The view arrives with the player instead of gliding after him.
        rig->movingTime = static_cast<float>(engine.clock().now());
        rig->targetPos = position;
        rig->tempLerpPos = position;
        rig->camPos = position + engine::kUp * body->camHeight;
    }
    return true;
}

void PlayerTeleporter::onUpdate() {
    const physics::Collider* volume = object().getComponent<physics::Collider>();
    const physics::CollisionWorld* world = volume ? volume->world() : nullptr;
    const PlayerBody* body = world ? findPlayer(engine()) : nullptr;
    const engine::SceneObject* to = destination.get();
    // Leaving here keeps playerInside_ as it was.
    if (!body || !to) return;
    engine::Vec3 min, max;
    world->bounds(volume->body(), min, max);
    const engine::Vec3 feet = body->transform().position();
    const bool inside = glm::all(glm::greaterThanEqual(feet, min)) && glm::all(glm::lessThanEqual(feet, max));
    // Only stepping in moves him: standing on the pad does not; a destination lies off any pad.
    if (inside && !playerInside_) {
        const float yaw = to->transform().eulerAngles().y;
        teleportPlayer(engine(), to->transform().position(), setYaw ? &yaw : nullptr);
    }
    // Holds the test made before the move, so after a teleport it stays true until the next update
    // measures the new position.
    playerInside_ = inside;
}

}  // namespace fps
