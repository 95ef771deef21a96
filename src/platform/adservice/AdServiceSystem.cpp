#include "platform/adservice/AdServiceSystem.h"

#include "platform/engine/Engine.h"

namespace adservice {

AdServiceSystem::AdServiceSystem(engine::Engine& engine, AdServiceOptions options)
    : engine_(engine), service_(options, engine.random()) {
    engine.eventSystem().addCover(*this);
}

// The engine's systems go before its event system, so the event system is still there.
AdServiceSystem::~AdServiceSystem() {
    engine_.eventSystem().removeCover(*this);
}

void AdServiceSystem::sampleInput(engine::Engine& engine) {
    service_.advance(engine.clock().unscaledFrameTime());
    service_.deliverEvents();
}

AdService* AdServiceSystem::find(const engine::Engine& engine) {
    AdServiceSystem* system = engine.system<AdServiceSystem>();
    return system ? &system->service() : nullptr;
}

}  // namespace adservice
