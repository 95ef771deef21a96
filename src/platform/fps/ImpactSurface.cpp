/*
 * Picks the sound for a struck collider and plays it at the point of impact, on the next source of
 * a ring shared through the engine's run state. Sources are made only when a turn falls on an
 * empty slot.
 */
#include "platform/fps/ImpactSurface.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/physics/Collider.h"

namespace fps {

void ImpactSurface::describe(engine::FieldVisitor& v) {
    v.field("impactSound", impactSound);
}

void ImpactSounds::play(engine::Engine& engine, const physics::Collider& struck, const engine::Vec3& point,
                        const engine::AudioClipRef& plain) {
    const ImpactSurface* surface = struck.object().findInAncestry<ImpactSurface>();
    // The nearest surface decides even when it has no clip: the sound is then `plain`, not that of
    // a surface further up.
    const engine::AudioClipRef& clip = surface && surface->impactSound ? surface->impactSound : plain;
    if (!clip) return;
    ImpactSounds& ring = engine.runState<ImpactSounds>();
    engine::Ref<engine::AudioSource>& slot = ring.voices_[ring.next_];
    // `slot` still refers to the entry picked before this step, so the fill below reaches it too.
    // After index 15 comes 0.
    ring.next_ = (ring.next_ + 1) % ring.voices_.size();
    // The whole ring at once (again after a scene change took it away).
    if (!slot)
        for (engine::Ref<engine::AudioSource>& voice : ring.voices_) {
            if (voice) continue;
            auto& source = engine.createObject("Impact Sound").addComponent<engine::AudioSource>();
            source.playsWhenEnabled = false;
            source.spatialMix = 1;
            voice = &source;
        }
    if (engine::AudioSource* source = slot.get()) {
        source->transform().setPosition(point);
        source->playOnce(clip);
    }
}

}  // namespace fps
