#pragma once
// The damage model of one NPC: its hit points and its death. A hit that takes the NPC to 0 or
// below kills it, and each death counts for the mission: "KillCount" grows by one and
// "KillReward" by 100, whoever dealt the hit. An NPC that is already dead ignores further hits,
// so a body cannot be killed twice.
//
// Hits reach it through the NPC's hit boxes (HitBox), or directly (explosions).
#include "platform/engine/Component.h"
#include "platform/fps/Hit.h"

namespace fps {

class NpcDamage : public engine::Component {
  public:
    float hitPoints = 100;

    void describe(engine::FieldVisitor& v) override;

    // Applies `hit.damage` as it stands (a hit box has already scaled it).
    HitResult applyDamage(const Hit& hit);
    bool isDead() const { return hitPoints <= 0; }

  private:
    void die();
};

}  // namespace fps
