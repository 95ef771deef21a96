#include "platform/fps/NpcDamage.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace fps {
namespace {
constexpr int kCoinsPerKill = 100;
}  // namespace

void NpcDamage::describe(engine::FieldVisitor& v) {
    v.field("hitPoints", hitPoints);
    v.field("hurtSound", hurtSound);
    v.field("deathSound", deathSound);
    v.field("lastHitFrom", lastHitFrom);
    v.field("lastHitTime", lastHitTime);
}

float NpcDamage::healthFraction() const {
    const float full = std::max(fullHitPoints_, hitPoints);
    return full > 0 ? std::clamp(hitPoints / full, 0.f, 1.f) : 0.f;
}

void NpcDamage::cry(const engine::AudioClipRef& clip) {
    if (!clip) return;
    NpcAgent* agent = object().getComponent<NpcAgent>();
    engine::AudioSource* source = agent ? agent->vocalFx().get() : nullptr;
    if (!source) {
        if (!ownVoice_) {
            auto& own = object().addComponent<engine::AudioSource>();
            own.playsWhenEnabled = false;
            own.spatialMix = 1;
            ownVoice_ = &own;
        }
        source = ownVoice_.get();
    }
    if (!source) return;
    source->stop();
    source->clip = clip;
    source->play();
}

void NpcDamage::onReuse() {
    ownVoice_.renew();
}

HitResult NpcDamage::applyDamage(const Hit& hit) {
    if (isDead()) return HitResult::Ignored;
    // Hit points may be raised before a hit (a later survival wave): the bar reads against the most.
    fullHitPoints_ = std::max(fullHitPoints_, hitPoints);
    lastHitFrom = hit.attackerPosition;
    lastHitTime = static_cast<float>(engine().clock().now());
    hitPoints -= hit.damage;
    if (!isDead()) {
        if (auto* agent = object().getComponent<NpcAgent>()) agent->retaliate(hit);
        cry(hurtSound);
        return HitResult::Hurt;
    }
    cry(deathSound);
    die();
    return HitResult::Killed;
}

void NpcDamage::die() {
    engine::Prefs& prefs = engine().prefs();
    engine::add(prefs, keys::kKillCount, 1);
    engine::add(prefs, keys::kKillReward, kCoinsPerKill);
    // A dead NPC decides nothing more: its behaviour, its legs and its place on the lists end.
    if (auto* agent = object().getComponent<NpcAgent>()) {
        agent->stopAllSequences();
        if (nav::NavMeshAgent* legs = agent->agent().get()) {
            if (legs->isInPlay()) legs->setStopped(true);
            legs->setEnabled(false);
        }
        if (NpcRegistry* registry = agent->RegistryComponent().get()) registry->remove(*agent);
        if (NpcSpawner* spawner = agent->SpawnerComponent().get()) spawner->npcDied(*agent);
        agent->died();
    }
    // The body neither blocks shots and sight nor takes more hits.
    object().forEachComponentInTree<physics::Collider>([](physics::Collider& c) { c.setEnabled(false); },
                                                           true);
    // It falls on its back where it stood, so a player sees who is down.
    transform().rotate(engine::Vec3{-90, 0, 0});
}

}  // namespace fps
