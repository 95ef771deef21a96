#pragma once
// Holes and dents where rounds struck, pooled: a fixed number made once, a new mark taking the
// one left longest ago. A mark is a thin dark patch flat on the struck face, of the surface's
// own stuff, darker; after `seconds` it fades back into the surface over kFadeSeconds and goes.
#include <vector>

#include "game/looks/EffectRing.h"
#include "game/looks/EffectShapes.h"
#include "game/looks/ImpactLook.h"

namespace game {

class ImpactMarks {
  public:
    static constexpr float kFadeSeconds = 2;

    void make(engine::Engine& engine, engine::SceneObject& root, int count);
    // A mark at `point` on the face whose normal is `normal` (toward the shooter), as `look`
    // says; nothing when the face is not known or the pool is empty.
    void leave(const engine::Vec3& point, const engine::Vec3& normal, const ImpactLook& look, double now);
    // Fades and takes away the marks older than `seconds`.
    void fade(double now, float seconds);
    int shown() const { return shown_; }

  private:
    struct Mark {
        EffectShape shape;
        engine::Color dark{0}, surface{0};
    };
    std::vector<Mark> marks_;
    EffectRing ring_;
    unsigned left_ = 0;
    int shown_ = 0;
};

}  // namespace game
