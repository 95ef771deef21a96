#pragma once
// What a round sounds like when it strikes this object or anything below it: metal on a
// container prefab, flesh on a soldier. A round that strikes nothing carrying one sounds like
// its gun's `impactSound` (stone). The nearest surface up the hit collider's parents wins.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {
class AudioSource;
class Engine;
}
namespace physics {
class Collider;
}

namespace fps {

class ImpactSurface : public engine::Component {
  public:
    engine::AudioClipRef impactSound;

    void describe(engine::FieldVisitor& v) override;
};

// Where rounds strike, heard there: a ring of sources that every gun's impacts take turns on
// (so the pellets of one shot do not cut each other off), made at the scene's first impact. A
// gun has none of its own, so a soldier brought into a fight makes no objects when he fires.
class ImpactSounds {
  public:
    static constexpr std::size_t kVoices = 16;

    // Plays the struck collider's surface sound at `point`, else `plain`; nothing when both lack.
    static void play(engine::Engine& engine, const physics::Collider& struck, const engine::Vec3& point,
                     const engine::AudioClipRef& plain);

  private:
    std::array<engine::Ref<engine::AudioSource>, kVoices> voices_;
    std::size_t next_ = 0;
};

}  // namespace fps
