#pragma once
// Spins its object about the world's vertical axis by `rotationspeed` degrees every
// frame. The step is per frame, not per second, so it turns while the game is
// paused too (120 degrees a second at 60 frames a second with 2).
#include "platform/engine/Component.h"

namespace game {

class Rotate : public engine::Component {
  public:
    float rotationspeed = 0;  // degrees per frame; negative turns the other way

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onUpdate() override;
};

}  // namespace game
