#include "app/autoplay/BotSenses.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/FpsLayers.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace app {
namespace {

constexpr int kPlayerSide = 1;
// Where a standing soldier's body and head are above his feet (the soldier's hit boxes).
constexpr float kChestHeight = 1.3f;
constexpr float kHeadHeight = 1.95f;
constexpr const char* kRegistryObject = "NPC Manager";

bool alive(const fps::NpcAgent& agent) {
    if (!agent.isInPlay()) return false;
    const fps::NpcDamage* damage = agent.object().getComponent<fps::NpcDamage>();
    return !(damage && damage->isDead());
}

}  // namespace

bool BotSenses::findPlayer(engine::Engine& engine) {
    if (character_ && look_ && camera_ && camera_->activeInScene()) return true;
    fps::CameraRig* rig = fps::CameraRig::find(engine);
    engine::SceneObject* player = rig ? rig->playerObj.get() : nullptr;
    if (!player) return false;
    camera_ = engine::Ref<engine::SceneObject>(&rig->object());
    character_ = engine::Ref<fps::PlayerCharacter>(player->getComponent<fps::PlayerCharacter>());
    look_ = engine::Ref<fps::PlayerLook>(player->findInTree<fps::PlayerLook>());
    return character_ && look_;
}

// A clear line from the eye to `point`, or one that first meets the soldier himself.
bool BotSenses::inSight(engine::Engine& engine, const engine::Vec3& eye, const engine::Vec3& point,
                        const engine::SceneObject& soldier) const {
    auto* physicsSystem = engine.system<physics::PhysicsSystem>();
    if (!physicsSystem) return false;
    physics::RayHit hit;
    const physics::QueryFilter filter{fps::kPlayerShotMask, physics::TriggerHits::Ignore, {}};
    if (!physicsSystem->world().linecast(eye, point, filter, &hit) || !hit.collider) return true;
    for (const engine::SceneObject* o = &hit.collider->object(); o; o = o->parent())
        if (o == &soldier) return true;
    return false;
}

void BotSenses::sense(engine::Engine& engine, BotView& view) {
    view.soldiers.clear();
    view.gunfire.reset();
    view.now = engine.clock().now();
    view.frameTime = engine.options().fixedFrameTime;
    view.playing = false;
    if (!findPlayer(engine)) return;
    const fps::PlayerCharacter& character = *character_.get();
    const fps::PlayerLook& look = *look_.get();
    const engine::Transform& camera = camera_->transform();

    view.playing = !character.isDead() && engine.clock().timeScale() > 0 && look.isInPlay();
    view.eye = camera.position();
    view.feet = character.transform().position();
    const engine::Vec3 forward = camera.forward();
    view.viewYaw = glm::degrees(std::atan2(forward.x, forward.z));
    view.viewPitch = glm::degrees(std::atan2(-forward.y, std::hypot(forward.x, forward.z)));
    view.lookDegreesPerUnit = look.sensitivity * look.degreesPerUnit;
    view.health = character.hitPoints;
    view.maxHealth = character.maxHitPoints;
    view.hurtTime = character.lastDamageTime;
    view.hurtFrom = character.lastDamageFrom;

    const engine::SceneObject* weapons = character.weaponObj.get();
    const fps::WeaponInventory* inventory = weapons ? weapons->getComponent<fps::WeaponInventory>() : nullptr;
    if (const fps::WeaponController* gun = inventory ? inventory->current() : nullptr) {
        view.ammo = gun->ammo;
        view.clipSize = std::max(1, gun->stats.clipSize);
        view.reloading = gun->reloading;
        view.automatic = gun->stats.automatic;
    }

    if (!registry_)
        if (const engine::SceneObject* manager = engine.findObject(kRegistryObject))
            registry_ = engine::Ref<fps::NpcRegistry>(manager->getComponent<fps::NpcRegistry>());
    const fps::NpcRegistry* registry = registry_.get();
    if (!registry) return;

    const float cosHalf = std::cos(glm::radians(viewHalfAngle));
    const engine::Vec3 flatForward = glm::normalize(engine::Vec3{forward.x, 0, forward.z} + engine::Vec3{0, 0, 1e-6f});
    float nearestShot = hearingDistance;
    for (const fps::NpcAgent* agent : registry->agents()) {
        if (!fps::NpcRegistry::hostile(kPlayerSide, agent->factionNum) || !alive(*agent)) continue;
        const engine::SceneObject& soldier = agent->object();
        const engine::Vec3 feet = soldier.transform().position();
        const engine::Vec3 up = soldier.transform().up();
        const engine::Vec3 chest = feet + up * kChestHeight;
        const engine::Vec3 head = feet + up * kHeadHeight;
        const float distance = glm::distance(view.eye, chest);
        // A shot is heard whether or not the shooter is seen.
        if (agent->attackTime() > view.now && distance < nearestShot) {
            nearestShot = distance;
            view.gunfire = feet;
        }
        if (distance > sightDistance) continue;
        const engine::Vec3 to = chest - view.eye;
        const engine::Vec3 flatTo{to.x, 0, to.z};
        const float across = glm::length(flatTo);
        if (across > 0.5f && glm::dot(flatTo / across, flatForward) < cosHalf) continue;
        if (!inSight(engine, view.eye, chest, soldier) && !inSight(engine, view.eye, head, soldier)) continue;
        view.soldiers.push_back({&soldier, chest, head, feet, distance});
    }
    std::sort(view.soldiers.begin(), view.soldiers.end(),
              [](const SeenSoldier& a, const SeenSoldier& b) { return a.distance < b.distance; });
}

}  // namespace app
