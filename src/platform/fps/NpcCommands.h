#pragma once
// What the player's order control asks of the NPCs: it hands a spot to the NPC registry on
// "NPC Manager", which sends the friendly NPCs there. (Auto-fire and the use control ask the
// agent under the aim itself, through NpcAgent.)
#include "platform/engine/Math.h"

namespace fps {

class MoveOrderTarget {
  public:
    // Sends the friendly NPCs that follow the player (or hold a move order) to `spot`.
    virtual void moveOrder(const engine::Vec3& spot) = 0;

  protected:
    ~MoveOrderTarget() = default;
};

}  // namespace fps
