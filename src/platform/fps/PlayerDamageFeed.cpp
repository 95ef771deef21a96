/*
 * Hands each reported hit to the listeners in the order they were added, through a feed the engine
 * owns and of() finds again.
 */
#include "platform/fps/PlayerDamageFeed.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"

namespace fps {

PlayerDamageFeed& PlayerDamageFeed::of(engine::Engine& engine) {
    if (auto* feed = engine.system<PlayerDamageFeed>()) return *feed;
    return engine.addSystem(std::make_unique<PlayerDamageFeed>());
}

void PlayerDamageFeed::add(PlayerDamageListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void PlayerDamageFeed::remove(PlayerDamageListener& listener) {
    std::erase(listeners_, &listener);
}

// Walks the list itself, so playerDamaged must not add or remove listeners.
void PlayerDamageFeed::report(float amount, const engine::SceneObject* attacker) {
    for (PlayerDamageListener* listener : listeners_) listener->playerDamaged(amount, attacker);
}

}  // namespace fps
