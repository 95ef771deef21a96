#pragma once
// The damage model of one NPC: its hit points and its death. A hit that takes the NPC to 0 or
// below kills it, and each death counts for the mission: "KillCount" grows by one and
// "KillReward" by 100, whoever dealt the hit. An NPC that is already dead ignores further hits,
// so a body cannot be killed twice.
//
// A hit it survives is reported to the NPC's agent (NpcAgent::retaliate), which remembers it and
// may turn on the attacker.
//
// Death stops the agent's sequences, stops and disables its navigation agent, takes it off the
// registry and its spawner's list, disables the agent (other NPCs drop it as a target) and every
// collider of the body (it neither blocks nor scores), and lays the body down.
//
// A hit it survives plays `hurtSound`, its death `deathSound`, on the agent's vocal source (so a
// cry cuts off a taunt), else on a source of its own.
//
// Hits reach it through the NPC's hit boxes (HitBox), or directly (explosions).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/fps/Hit.h"

namespace engine {
class AudioSource;
}

namespace fps {

class NpcAgent;

class NpcDamage : public engine::Component {
  public:
    float hitPoints = 100;
    engine::AudioClipRef hurtSound;
    engine::AudioClipRef deathSound;

    // --- run-time ------------------------------------------------------------------------
    engine::Vec3 lastHitFrom{0};  // where the last hit's attacker stood (how a body falls)
    float lastHitTime = -1;       // game time of the last hit taken; -1: none yet

    void describe(engine::FieldVisitor& v) override;

    // Applies `hit.damage` as it stands (a hit box has already scaled it).
    HitResult applyDamage(const Hit& hit);
    bool isDead() const { return hitPoints <= 0; }
    // What is left of the most hit points it has had, 0..1 (1 before any hit), for a health bar.
    float healthFraction() const;

  protected:
    void onReuse() override;  // keeps its own voice, if it made one

  private:
    void die();
    void cry(const engine::AudioClipRef& clip);

    engine::Ref<engine::AudioSource> ownVoice_;
    float fullHitPoints_ = 0;  // the most hit points seen when a hit came
};

}  // namespace fps
