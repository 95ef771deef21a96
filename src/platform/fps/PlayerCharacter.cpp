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
}

void PlayerCharacter::onStart() {
    engine().clock().setTimeScale(1);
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
