#include "platform/fps/NpcDamage.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/NpcAgent.h"

namespace fps {
namespace {
constexpr int kCoinsPerKill = 100;
}

void NpcDamage::describe(engine::FieldVisitor& v) {
    v.field("hitPoints", hitPoints);
}

HitResult NpcDamage::applyDamage(const Hit& hit) {
    if (isDead()) return HitResult::Ignored;
    hitPoints -= hit.damage;
    if (!isDead()) return HitResult::Hurt;
    die();
    return HitResult::Killed;
}

void NpcDamage::die() {
    engine::Prefs& prefs = engine().prefs();
    engine::add(prefs, keys::kKillCount, 1);
    engine::add(prefs, keys::kKillReward, kCoinsPerKill);
    // A dead NPC decides nothing more: its agent's behaviour sequences end here.
    if (auto* agent = object().getComponent<NpcAgent>()) agent->stopAllSequences();
    // It falls on its back where it stood, so a player sees who is down.
    transform().rotate(engine::Vec3{-90, 0, 0});
}

}  // namespace fps
