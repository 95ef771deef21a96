#include "platform/fps/NpcDamage.h"

#include "game/missions/SavedKeys.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"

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
    game::add(prefs, game::keys::kKillCount, 1);
    game::add(prefs, game::keys::kKillReward, kCoinsPerKill);
    // A dead NPC decides nothing more: its agent's behaviour sequences end here.
    if (auto* agent = object().getComponent<game::AI>()) agent->stopAllSequences();
    // It falls on its back where it stood, so a player sees who is down.
    transform().rotate(engine::Vec3{-90, 0, 0});
}

}  // namespace fps
