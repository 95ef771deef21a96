#pragma once
// Who hurt the player and by how much, for listeners outside the game's rules (the harness that
// keeps the score of an autoplayed run). An engine system, so that it outlives scene changes; the
// player's character reports each hit it takes while alive, after the hit points are taken.
// Nothing of the game listens: a hit changes nothing here but the listeners' own tallies.
//
// Main thread only. A listener removes itself before it goes.
#include <vector>

#include "platform/engine/System.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace fps {

class PlayerDamageListener {
  public:
    virtual ~PlayerDamageListener() = default;
    // `attacker`: the shooter's root object (an NPC's), valid during the call; nullptr for
    // damage that has no shooter (a fall).
    virtual void playerDamaged(float amount, const engine::SceneObject* attacker) = 0;
};

class PlayerDamageFeed : public engine::System {
  public:
    // The engine's feed, added on first use.
    static PlayerDamageFeed& of(engine::Engine& engine);

    // Adding twice keeps one entry; removing one that is not listed does nothing.
    void add(PlayerDamageListener& listener);
    void remove(PlayerDamageListener& listener);

    void report(float amount, const engine::SceneObject* attacker);

  private:
    std::vector<PlayerDamageListener*> listeners_;
};

}  // namespace fps
