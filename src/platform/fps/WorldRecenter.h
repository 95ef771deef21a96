#pragma once
// Keeps big levels near the origin, where floats are precise: when the player walks farther
// than `recenterDistance` from it, every root object of the scene moves back by the player's
// horizontal offset in one frame. The camera rig snaps its smoothing for a moment after
// `lastRecenterTime`. Optional, on the player's root object; for open levels without a
// navigation mesh (a baked mesh stays where it was built).
#include "platform/engine/Component.h"

namespace fps {

class WorldRecenter : public engine::Component {
  public:
    float recenterDistance = 1000;

    float lastRecenterTime = -100;  // run-time: game time of the last recenter

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onLateUpdate() override;
};

}  // namespace fps
