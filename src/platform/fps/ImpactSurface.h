#pragma once
// What a round sounds like when it strikes this object or anything below it: metal on a
// container prefab, flesh on a soldier. A round that strikes nothing carrying one sounds like
// its gun's `impactSound` (stone). The nearest surface up the hit collider's parents wins.
#include "platform/engine/Component.h"
#include "platform/engine/audio/AudioClip.h"

namespace fps {

class ImpactSurface : public engine::Component {
  public:
    engine::AudioClipRef impactSound;

    void describe(engine::FieldVisitor& v) override;
};

}  // namespace fps
