#pragma once
// The floor under a map's floor: a player whose feet go below its object's height has left the
// world (off an edge, through a gap) and dies there, as a death in his mode ends: a mission is
// failed, a survival run is over, team deathmatch takes him down and brings him back at his
// spawn point. Without it he would fall for ever and the match could not end.
//
// Only the player is watched: soldiers keep to the navigation mesh. One test a frame.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class PlayerCharacter;

class KillFloor : public engine::Component {
  protected:
    void onUpdate() override;

  private:
    engine::Ref<PlayerCharacter> player_;
};

}  // namespace fps
