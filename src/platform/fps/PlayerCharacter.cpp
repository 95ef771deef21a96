#include "platform/fps/PlayerCharacter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/Mission.h"
#include "platform/fps/PlayerLook.h"

namespace fps {
namespace {
constexpr float kDefeatBannerSeconds = 5;
}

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
}

void PlayerCharacter::onStart() {
    engine().clock().setTimeScale(1);
}

void PlayerCharacter::onUpdate() {}

void PlayerCharacter::applyDamage(float amount, const engine::Vec3& attackerPosition) {
    if (dead_) return;
    lastDamageTime = static_cast<float>(engine().clock().now());
    lastDamageFrom = attackerPosition;
    applyDamage(amount);
}

void PlayerCharacter::applyDamage(float amount) {
    if (dead_) return;
    hitPoints -= amount;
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

    Mission* mission = currentMission();
    if (!mission) return;
    if (mission->teamDeathmatchRunning() || mission->survivalRunning()) return;
    mission->showDefeatBanner(true);
    startSequence("ShowFailedPanel", ShowFailedPanel());
}

engine::Sequence PlayerCharacter::ShowFailedPanel() {
    co_await engine::Wait{kDefeatBannerSeconds};
    Mission* mission = currentMission();
    if (!mission) co_return;
    mission->showDefeatBanner(false);
    mission->openFailedPanel();
    engine().clock().setTimeScale(0);
}

}  // namespace fps
