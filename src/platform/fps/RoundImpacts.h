#pragma once
// Where rounds strike, for what shows it (the game's impact puffs, debris and marks). The
// package's guns, the player's and the NPCs', report each round that strikes something other
// than the player: the point, the struck face and object, where the round came from and whether
// it struck a hit box. An engine system like
// PlayerDamageFeed; the guns report only when someone has made it, so a game without listeners
// pays nothing.
//
// Main thread only. A listener removes itself before it goes.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/System.h"

namespace engine {
class Engine;
class SceneObject;
}

namespace fps {

struct RoundImpact {
    engine::Vec3 point{0};   // where it struck
    engine::Vec3 from{0};    // where the round left (the view, or the NPC's muzzle)
    bool flesh = false;      // it struck a hit box
    engine::Vec3 normal{0};  // the struck face's, out of it; zero when not known
    // The object whose collider it struck (its look says what it is made of); valid for the
    // call that reports it, nullptr when not known.
    const engine::SceneObject* struck = nullptr;
};

class RoundImpactListener {
  public:
    virtual ~RoundImpactListener() = default;
    virtual void roundStruck(const RoundImpact& impact) = 0;
};

class RoundImpacts : public engine::System {
  public:
    // The engine's feed, added on first use (by a listener).
    static RoundImpacts& of(engine::Engine& engine);
    // Reports `impact` to the engine's feed, if there is one.
    static void report(engine::Engine& engine, const RoundImpact& impact);

    // Adding twice keeps one entry; removing one that is not listed does nothing.
    void add(RoundImpactListener& listener);
    void remove(RoundImpactListener& listener);

  private:
    std::vector<RoundImpactListener*> listeners_;
};

}  // namespace fps
