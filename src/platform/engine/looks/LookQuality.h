#pragma once
// How much the looks may cost, one setting for the renderer and every effect of the game:
//   Low     the world in its colours and plain patterns: no shadows, no relief or wear on the
//           surfaces, no ambient occlusion, no light from shots, no marks, shells or debris,
//           dead soldiers fade at once; for a phone that must keep its frame rate;
//   Medium  relief, wear and ambient occlusion, shadows from a smaller depth map, marks and
//           debris where rounds strike;
//   High    all of it: full shadows, muzzle light, ejected shells, sparks.
// The player chooses it in the menu; it is saved with his settings. The engine follows the
// saved key it was given, read once a frame (phase 4), so everything drawn in a frame sees the
// same quality, and a run without the system (a test, a tool) looks its best.
#include "platform/engine/SavedKey.h"
#include "platform/engine/System.h"

namespace engine {

enum class LookQuality { Low = 0, Medium = 1, High = 2 };

class LookSettings final : public System {
  public:
    // Follows `key`: 0 low, 1 medium, 2 high; missing or out of range, its default.
    explicit LookSettings(IntKey key);

    // The quality of `engine`'s looks this frame: High without the system.
    static LookQuality of(const Engine& engine);
    // Whether `engine` draws at `quality` or better.
    static bool atLeast(const Engine& engine, LookQuality quality) { return of(engine) >= quality; }

    LookQuality quality() const { return quality_; }
    void sampleInput(Engine& engine) override;

  private:
    IntKey key_;
    LookQuality quality_;
};

// The quality a saved value stands for; `fallback` for one that is none.
LookQuality lookQualityFrom(int saved, LookQuality fallback);

}  // namespace engine
