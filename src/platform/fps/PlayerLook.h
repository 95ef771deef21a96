#pragma once
// The player's view control. It grows into turning the view with the touch input later; for now
// it holds the sensitivity, read from "Senstivity" when it starts, and its enabled flag, which
// the player's death clears and a team-deathmatch respawn sets again.
#include "platform/engine/Component.h"

namespace fps {

class PlayerLook : public engine::Component {
  public:
    float sensitivity = 3;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
};

}  // namespace fps
