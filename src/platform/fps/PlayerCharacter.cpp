#include "platform/fps/PlayerCharacter.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/FpsLayers.h"
#include "platform/fps/Mission.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcCommands.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/PlayerDamageFeed.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace fps {
namespace {
constexpr float kDefeatBannerSeconds = 5;
constexpr float kAutoFireOffAfter = 1;    // seconds after a frame of firing by itself
constexpr float kAutoFireOnAfter = 1.2f;  // and back on
// A soldier's body where his legs do not give it: the stock legs' size.
constexpr float kSoldierHalfWidth = 0.4f;
constexpr float kSoldierHeight = 1.8f;

// A dead soldier's body is no one to shoot at, to give orders to or to hold fire for.
bool living(const NpcAgent& agent) {
    const NpcDamage* damage = agent.object().getComponent<NpcDamage>();
    return agent.isInPlay() && !(damage && damage->isDead());
}

// Whether a round fired along `aimed` within a cone of half-angle `cone` degrees could strike
// `soldier` before the aimed point: his body taken as an upright segment from his feet, as wide
// as his legs, and nearer along the aim line than the aimed point.
bool inLineOfFire(const PlayerCharacter::AimedAt& aimed, float cone, const NpcAgent& soldier) {
    const nav::NavMeshAgent* legs = soldier.agent().get();
    const float halfWidth = legs ? legs->radius : kSoldierHalfWidth;
    const float height = legs ? legs->height : kSoldierHeight;
    const engine::Vec3 up{0, 1, 0};
    const engine::Vec3 feet = soldier.transform().position();
    // The point of his segment nearest the aim line, then its place along the line.
    const engine::Vec3 fromFeet = aimed.origin - feet;
    const float along = glm::dot(aimed.direction, up);
    const float across = 1 - along * along;
    const float eyeHeight = glm::dot(up, fromFeet);  // the view's height above his feet
    const float towards = glm::dot(aimed.direction, fromFeet);
    const float rise = across > 1e-6f ? (eyeHeight - along * towards) / across : eyeHeight;
    const engine::Vec3 nearest = feet + up * glm::clamp(rise, 0.f, height);
    const float ahead = glm::dot(aimed.direction, nearest - aimed.origin);
    if (ahead <= 0 || ahead >= aimed.distance) return false;
    const float offLine = glm::length(aimed.origin + aimed.direction * ahead - nearest);
    return offLine <= ahead * std::tan(glm::radians(cone)) + halfWidth;
}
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
    v.field("lastHurtAmount", lastHurtAmount);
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
        aimed.npc->factionNum != NpcAgent::kPlayersFaction && !mateInLineOfFire(aimed, gun))
        autoFire(*in, inventory);
    if (in->pressed(touch::Action::Use) && aimed.npc && aimed.distance <= useDistance &&
        aimed.npc->factionNum == 1 && aimed.npc->followOnUse)
        aimed.npc->CommandNPC();
    if (in->pressed(touch::Action::Order) && aimed.hit && aimed.distance <= orderDistance)
        if (engine::SceneObject* manager = engine().findObject(kNpcManagerName))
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
    aimed.origin = view.position();
    aimed.direction = view.forward();
    if (!physicsSystem->world().raycast(aimed.origin, aimed.direction, aimRayDistance, filter, &hit) ||
        !hit.collider)
        return aimed;
    aimed.hit = true;
    aimed.point = hit.point;
    aimed.distance = hit.distance;
    const engine::SceneObject& struck = hit.collider->object();
    aimed.onHitLayer = struck.layer() == kNpcHitLayer;
    NpcAgent* agent = struck.findInAncestry<NpcAgent>();
    if (agent && living(*agent)) aimed.npc = agent;
    return aimed;
}

// A careful shooter holds fire while a living squad mate stands where the gun's spread could put
// a round into him short of the enemy: one stray round turns a mate for good. The mates are the
// aimed soldier's registry's; in a scene without one nobody is held for.
bool PlayerCharacter::mateInLineOfFire(const AimedAt& aimed, const WeaponController* gun) const {
    const NpcRegistry* registry = aimed.npc->RegistryComponent().get();
    if (!registry) return false;
    const float cone = gun ? gun->spreadNow() : 0;
    for (const NpcAgent* soldier : registry->agents())
        if (soldier->factionNum == NpcAgent::kPlayersFaction && inLineOfFire(aimed, cone, *soldier) &&
            living(*soldier))
            return true;
    return false;
}

// Fire is held for the player this frame. With the slot-1 gun out, two sequences then switch
// auto-fire off a second later and on again 0.2 s after that; every such frame starts a pair.
void PlayerCharacter::autoFire(PlayerInput& in, const WeaponInventory* inventory) {
    in.holdFireThisFrame();
    autoFiring = true;
    // Slot 1 is the second entry, so the list needs at least two.
    const engine::SceneObject* slotOne =
        inventory && inventory->weapons.size() > 1 ? inventory->weapons[1].get() : nullptr;
    if (slotOne && slotOne->ownActive()) {
        // A pair started at 10 s writes 0 at 11 s and 1 at 11.2 s.
        startSequence("AutoFireOff", WriteAutoFire(kAutoFireOffAfter, 0));
        startSequence("AutoFireOn", WriteAutoFire(kAutoFireOnAfter, 1));
    }
}

// Both arguments are taken by value because the coroutine outlives the call that started it.
engine::Sequence PlayerCharacter::WriteAutoFire(float afterSeconds, int value) {
    co_await engine::Wait{afterSeconds};
    engine::set(engine().prefs(), keys::kAutoFire, value);
}

void PlayerCharacter::applyDamage(float amount, const engine::Vec3& attackerPosition,
                                  const engine::SceneObject* attacker) {
    // Tested before the stamps below, so a hit on a dead player does not light the HUD's direction
    // marker again.
    if (dead_) return;
    lastDamageTime = static_cast<float>(engine().clock().now());
    lastDamageFrom = attackerPosition;
    takeDamage(amount, attacker);
}

// Leaves lastDamageTime and lastDamageFrom alone: with no shooter there is no direction to show.
void PlayerCharacter::applyDamage(float amount) {
    if (dead_) return;
    takeDamage(amount, nullptr);
}

void PlayerCharacter::takeDamage(float amount, const engine::SceneObject* attacker) {
    lastHurtTime = static_cast<float>(engine().clock().now());
    lastHurtAmount = amount;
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
    // Looked up afresh, since the mission found in die may be gone after the wait.
    Mission* mission = currentMission(engine());
    if (!mission) co_return;
    mission->showDefeatBanner(false);
    mission->openFailedPanel();
    engine().clock().setTimeScale(0);
}

}  // namespace fps
