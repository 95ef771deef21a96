#pragma once
// Bits thrown out of a struck face, pooled: chips of its stuff, splinters of wood, sparks off
// steel (glowing, quick and far). Each flies out along the face's normal in a spread, falls, and
// goes at the end of its short life; a new burst takes the pieces used longest ago.
#include <vector>

#include "game/looks/EffectRing.h"
#include "game/looks/EffectShapes.h"
#include "game/looks/ImpactLook.h"

namespace game {

class Debris {
  public:
    void make(engine::Engine& engine, engine::SceneObject& root, int count);
    // `pieces` bits of what `look` says, out of the face at `point` along `normal`. Dust and
    // blood throw none.
    void burst(const engine::Vec3& point, const engine::Vec3& normal, const ImpactLook& look, int pieces, double now);
    // Moves the flying bits on by `seconds` and takes away those whose life is over.
    void step(double now, float seconds);
    int shown() const { return shown_; }

  private:
    struct Piece {
        EffectShape shape;
        engine::Vec3 at{0}, velocity{0};
        float life = 0;
        bool spark = false;
    };
    std::vector<Piece> pieces_;
    EffectRing ring_;
    unsigned thrown_ = 0;
    int shown_ = 0;
};

}  // namespace game
