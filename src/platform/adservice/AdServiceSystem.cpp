#include "platform/adservice/AdServiceSystem.h"

#include "platform/engine/Engine.h"

namespace adservice {

AdServiceSystem::AdServiceSystem(engine::Engine& engine, AdServiceOptions options)
    : service_(options, engine.random()) {}

void AdServiceSystem::sampleInput(engine::Engine& engine) {
    service_.advance(engine.clock().unscaledFrameTime());
    service_.deliverEvents();
}

AdService* AdServiceSystem::find(const engine::Engine& engine) {
    AdServiceSystem* system = engine.system<AdServiceSystem>();
    return system ? &system->service() : nullptr;
}

}  // namespace adservice
