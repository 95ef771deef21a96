#include "platform/fps/PlayerCharacter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/FpsLayers.h"
#include "platform/fps/Mission.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcCommands.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerDamageFeed.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace fps {
namespace {
constexpr float kDefeatBannerSeconds = 5;
constexpr float kAutoFireOffAfter = 1;    // seconds after a frame of firing by itself
constexpr float kAutoFireOnAfter = 1.2f;  // and back on
}  // namespace

void PlayerCharacter::describe(engine::FieldVisitor& v) {
    v.field("hitPoints", hitPoints);
    v.field("maxHitPoints", maxHitPoints);
    v.field("look", look);
    v.field("weaponObj", weaponObj);
    v.field("rootRemoved", rootRemoved);
    v.field("useDistance", useDistance);
    v.field("orderDistance", orderDistance);
    v.field("aimRayDistance", aimRayDistance);
    v.field("zoomed", zoomed);
    v.field("autoFiring", autoFiring);
    v.field("lastDamageTime", lastDamageTime);
    v.field("lastDamageFrom", lastDamageFrom);
    v.field("lastHurtTime", lastHurtTime);
}

void PlayerCharacter::onStart() {
    engine().clock().setTimeScale(1);
    input_ = object().getComponent<PlayerInput>();
    body_ = object().getComponent<PlayerBody>();
}

void PlayerCharacter::onUpdate() {
    engine::SceneObject* weapons = weaponObj.get();
    WeaponInventory* inventory = weapons ? weapons->getComponent<WeaponInventory>() : nullptr;
    const WeaponController* gun = inventory ? inventory->current() : nullptr;
    PlayerInput* in = input_.get();
    const PlayerBody* body = body_.get();
    autoFiring = false;
    if (dead_ || !in) {
        zoomed = false;
        return;
    }
    // Aiming needs a gun in hand that is ready, not reloading, and a player who is not sprinting.
    zoomed = in->held(touch::Action::Aim) && gun && gun->isReady() && !gun->reloading && !(body && body->sprinting);

    const AimedAt aimed = aimRay();
    if (engine::get(engine().prefs(), keys::kAutoFire) == 1 && aimed.npc && aimed.onHitLayer &&
        aimed.npc->factionNum != 1)
        autoFire(*in, inventory);
    if (in->pressed(touch::Action::Use) && aimed.npc && aimed.distance <= useDistance &&
        aimed.npc->factionNum == 1 && aimed.npc->followOnUse)
        aimed.npc->CommandNPC();
    if (in->pressed(touch::Action::Order) && aimed.hit && aimed.distance <= orderDistance)
        if (engine::SceneObject* manager = engine().findObject("NPC Manager"))
            if (auto* registry = manager->getComponent<MoveOrderTarget>()) registry->moveOrder(aimed.point);
}

// What the view's centre rests on: the nearest collider along the main camera's forward, the
// player's own layer left out.
PlayerCharacter::AimedAt PlayerCharacter::aimRay() const {
    AimedAt aimed;
    auto* physicsSystem = engine().system<physics::PhysicsSystem>();
    const engine::SceneObject* camera = engine().mainCamera();
    if (!physicsSystem || !camera) return aimed;
    physics::RayHit hit;
    const physics::QueryFilter filter{kPlayerShotMask, physics::TriggerHits::Ignore, {}};
    const engine::Transform& view = camera->transform();
    if (!physicsSystem->world().raycast(view.position(), view.forward(), aimRayDistance, filter, &hit) ||
        !hit.collider)
        return aimed;
    aimed.hit = true;
    aimed.point = hit.point;
    aimed.distance = hit.distance;
    const engine::SceneObject& struck = hit.collider->object();
    aimed.onHitLayer = struck.layer() == kNpcHitLayer;
    // A dead soldier's body is no one to shoot at or to give orders to.
    NpcAgent* agent = struck.findInAncestry<NpcAgent>();
    const NpcDamage* damage = agent ? agent->object().getComponent<NpcDamage>() : nullptr;
    if (agent && agent->isInPlay() && !(damage && damage->isDead())) aimed.npc = agent;
    return aimed;
}

// Fire is held for the player this frame. With the slot-1 gun out, two sequences then switch
// auto-fire off a second later and on again 0.2 s after that; every such frame starts a pair.
void PlayerCharacter::autoFire(PlayerInput& in, const WeaponInventory* inventory) {
    in.holdFireThisFrame();
    autoFiring = true;
    const engine::SceneObject* slotOne =
        inventory && inventory->weapons.size() > 1 ? inventory->weapons[1].get() : nullptr;
    if (slotOne && slotOne->ownActive()) {
        startSequence("AutoFireOff", WriteAutoFire(kAutoFireOffAfter, 0));
        startSequence("AutoFireOn", WriteAutoFire(kAutoFireOnAfter, 1));
    }
}

engine::Sequence PlayerCharacter::WriteAutoFire(float afterSeconds, int value) {
    co_await engine::Wait{afterSeconds};
    engine::set(engine().prefs(), keys::kAutoFire, value);
}

void PlayerCharacter::applyDamage(float amount, const engine::Vec3& attackerPosition,
                                  const engine::SceneObject* attacker) {
    if (dead_) return;
    lastDamageTime = static_cast<float>(engine().clock().now());
    lastDamageFrom = attackerPosition;
    takeDamage(amount, attacker);
}

void PlayerCharacter::applyDamage(float amount) {
    if (dead_) return;
    takeDamage(amount, nullptr);
}

void PlayerCharacter::takeDamage(float amount, const engine::SceneObject* attacker) {
    lastHurtTime = static_cast<float>(engine().clock().now());
    hitPoints -= amount;
    if (auto* feed = engine().system<PlayerDamageFeed>()) feed->report(amount, attacker);
    if (hitPoints <= 0) die();
}

void PlayerCharacter::respawn(float points) {
    hitPoints = points;
    maxHitPoints = points;
    dead_ = false;
}

void PlayerCharacter::die() {
    dead_ = true;
    if (PlayerLook* l = look.get()) l->setEnabled(false);

    Mission* mission = currentMission(engine());
    if (!mission || !mission->playerDeathFailsMission()) return;
    mission->showDefeatBanner(true);
    startSequence("ShowFailedPanel", ShowFailedPanel());
}

engine::Sequence PlayerCharacter::ShowFailedPanel() {
    co_await engine::Wait{kDefeatBannerSeconds};
    Mission* mission = currentMission(engine());
    if (!mission) co_return;
    mission->showDefeatBanner(false);
    mission->openFailedPanel();
    engine().clock().setTimeScale(0);
}

}  // namespace fps
