#include "platform/fps/PlayerCharacter.h"

#include "game/missions/Gameplay1.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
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

    game::Gameplay1* mission = game::Gameplay1::instance();
    if (!mission) return;
    const engine::SceneObject* tdm = mission->TDM.get();
    const engine::SceneObject* survival = mission->SurvivalMode.get();
    if ((tdm && tdm->ownActive()) || (survival && survival->ownActive())) return;
    if (engine::SceneObject* banner = mission->TdmLoseTag.get()) banner->setActive(true);
    startSequence("ShowFailedPanel", ShowFailedPanel());
}

engine::Sequence PlayerCharacter::ShowFailedPanel() {
    co_await engine::Wait{kDefeatBannerSeconds};
    game::Gameplay1* mission = game::Gameplay1::instance();
    if (!mission) co_return;
    if (engine::SceneObject* banner = mission->TdmLoseTag.get()) banner->setActive(false);
    if (engine::SceneObject* panel = mission->MissionFailedPanel.get()) panel->setActive(true);
    engine().clock().setTimeScale(0);
}

}  // namespace fps
