/*
 * Passes reported round impacts to the registered listeners in the order they were added. of()
 * creates the feed when it is absent, while report() only looks it up and otherwise drops the
 * impact.
 */
#include "platform/fps/RoundImpacts.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"

namespace fps {

RoundImpacts& RoundImpacts::of(engine::Engine& engine) {
    if (auto* feed = engine.system<RoundImpacts>()) return *feed;
    return engine.addSystem(std::make_unique<RoundImpacts>());
}

void RoundImpacts::report(engine::Engine& engine, const RoundImpact& impact) {
    if (auto* feed = engine.system<RoundImpacts>())
        for (RoundImpactListener* listener : feed->listeners_) listener->roundStruck(impact);
}

void RoundImpacts::add(RoundImpactListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void RoundImpacts::remove(RoundImpactListener& listener) {
    // Matches by address; the listener itself is not deleted.
    std::erase(listeners_, &listener);
}

}  // namespace fps
