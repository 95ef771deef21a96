#pragma once
// What the player's controls ask of the NPCs, declared here and answered by the game's NPC
// side, so that the package never reaches into the game:
//   - auto-fire and the use control ask the NPC agent under the aim for its side and whether
//     it takes the player's use command (CommandNPC);
//   - the order control hands a spot to the NPC registry ("NPC Manager"), which sends the
//     friendly NPCs there.
// The player character finds these with getComponentInParent / getComponent, so a component
// that implements one of them is found like any component.
#include "platform/engine/Math.h"

namespace fps {

class CommandableNpc {
  public:
    // 1 is the player's side; others are hostile.
    virtual int npcFaction() const = 0;
    // The agent is alive and enabled.
    virtual bool npcActive() const = 0;
    // Friendly and answers the use control.
    virtual bool takesUseCommand() const = 0;
    // The use control, once per press while aimed at it within the use distance.
    virtual void CommandNPC() = 0;

  protected:
    ~CommandableNpc() = default;
};

class MoveOrderTarget {
  public:
    // Sends the friendly NPCs that follow the player (or hold a move order) to `spot`.
    virtual void moveOrder(const engine::Vec3& spot) = 0;

  protected:
    ~MoveOrderTarget() = default;
};

}  // namespace fps
