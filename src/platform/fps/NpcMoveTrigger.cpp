/*
 * Polls whether the player's position lies in the bounds of this object's collider and, on the
 * change from outside to inside, sends the listed NPCs off. sendNpcs can also be called directly,
 * and sets the same flag that ends the polling unless everyEntry is set.
 */
#include "platform/fps/NpcMoveTrigger.h"

#include <glm/vector_relational.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcAgent.h"
#include "platform/physics/Collider.h"

namespace fps {

void NpcMoveTrigger::describe(engine::FieldVisitor& v) {
    v.field("npcs", npcs);
    v.field("destination", destination);
    v.field("runToPos", runToPos);
    v.field("faceTowards", faceTowards);
    v.field("rotationSpeed", rotationSpeed);
    v.field("turnTime", turnTime);
    v.field("everyEntry", everyEntry);
}

void NpcMoveTrigger::sendNpcs() {
    const engine::SceneObject* to = destination.get();
    if (!to) return;
    // Set only once a destination is found, so an entry without one does not use up the single
    // firing.
    fired_ = true;
    const engine::Vec3 spot = to->transform().position();
    const engine::SceneObject* face = faceTowards.get();
    for (const auto& ref : npcs) {
        engine::SceneObject* npc = ref.get();
        NpcAgent* agent = npc ? npc->getComponent<NpcAgent>() : nullptr;
        if (!agent || !agent->isInPlay()) continue;
        agent->GoToPosition(spot, runToPos);
        if (face) agent->turnTowards(face->transform().position(), rotationSpeed, turnTime);
    }
}

void NpcMoveTrigger::onUpdate() {
    if (fired_ && !everyEntry) return;
    const physics::Collider* volume = object().getComponent<physics::Collider>();
    const physics::CollisionWorld* world = volume ? volume->world() : nullptr;
    const engine::SceneObject* player = world ? CameraRig::findPlayer(engine()) : nullptr;
    if (!player) return;
    engine::Vec3 min, max;
    world->bounds(volume->body(), min, max);
    const engine::Vec3 feet = player->transform().position();
    // The test takes the box between min and max, faces included, rather than the collider's exact
    // shape.
    const bool inside = glm::all(glm::greaterThanEqual(feet, min)) && glm::all(glm::lessThanEqual(feet, max));
    // playerInside_ starts false, so a player already inside at the first check counts as
    // entering.
    if (inside && !playerInside_) sendNpcs();
    playerInside_ = inside;
}

}  // namespace fps
