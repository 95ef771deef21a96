#pragma once
// Spent cases thrown out of the gun's ejection port, pooled: brass of the size of the gun's
// round, a shotgun's red shells; a revolver keeps its cases in the cylinder and throws none.
// A case flies out to the right and up, tumbling, bounces on the floor it falls to, lies a
// moment and goes. A new case takes the one thrown longest ago.
#include <vector>

#include "game/looks/EffectRing.h"
#include "game/looks/EffectShapes.h"
#include "platform/fps/WeaponData.h"

namespace game {

class Shells {
  public:
    static constexpr float kLifeSeconds = 1.6f;

    void make(engine::Engine& engine, engine::SceneObject& root, int count);
    // Whether a gun of `gun`'s class throws cases.
    static bool throwsCases(fps::WeaponClass gun) { return gun != fps::WeaponClass::Revolver; }
    // A case of `gun`'s round out of a port at `port`, the gun turned by `turn` (its right is where
    // cases fly), falling to the floor at height `floor`.
    void eject(fps::WeaponClass gun, const engine::Vec3& port, const engine::Quat& turn, float floor, double now);
    void step(double now, float seconds);
    int shown() const { return shown_; }

  private:
    struct Case {
        EffectShape shape;
        engine::Vec3 at{0}, velocity{0};
        float floor = 0, radius = 0, spin = 0;
        int bounces = 0;
    };
    std::vector<Case> cases_;
    EffectRing ring_;
    unsigned thrown_ = 0;
    int shown_ = 0;
};

}  // namespace game
