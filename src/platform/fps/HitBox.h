#pragma once
// One body part of an NPC (head, torso, limb). It scales a hit by its multiplier and passes it to
// the NPC's damage component (NpcDamage, on the object or a parent), then, when the hit killed
// the NPC:
//  - team score: "PlayerScore" grows by one when the NPC's agent does not follow the player,
//    "EnemyScore" when it does (an NPC without an agent counts as an enemy);
//  - head shot: a kill by the player, not an explosion, on a box with a head-shot sound (only
//    head boxes have one) that has not scored yet, from less than 15 units away. The box plays
//    its sound, shows the mission controller's head-shot icon, and, unless a team deathmatch
//    runs, adds 200 to "HeadshotReward".
// Hits on an NPC that is already dead change nothing, so a body cannot be farmed for team score.
#include "platform/engine/Component.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Ref.h"
#include "platform/fps/Hit.h"

namespace engine {
class AudioSource;
}

namespace fps {

class HitBox : public engine::Component {
  public:
    float damageMultiplier = 1;
    engine::AudioClipRef headShotSound;  // set on head boxes only

    // Run-time: this box already scored its head shot.
    bool scoredHeadShot = false;

    void describe(engine::FieldVisitor& v) override;

    HitResult applyHit(const Hit& hit);

  protected:
    void onStart() override;
    void onReuse() override;  // keeps the head-shot source, if it made one

  private:
    void scoreHeadShot();
    void playHeadShotSound();
    void giveVoice();

    engine::Ref<engine::AudioSource> voice_;
};

}  // namespace fps
