// The decision trace: one log line per pass of a traced agent, so that a designer can read why a
// soldier did what it did. Only traced agents get here; the passes test the flag first.
#include <cstdio>

#include <glm/geometric.hpp>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"

namespace game {

const char* AI::mindName(Mind mind) {
    switch (mind) {
        case Mind::Watching:
            return "watching";
        case Mind::Patrolling:
            return "patrolling";
        case Mind::Attacking:
            return "attacking";
        case Mind::Hunting:
            return "hunting";
        case Mind::Dead:
            return "dead";
    }
    return "?";
}

void AI::tracePass(Mind mind) {
    const engine::SceneObject* t = target_.get();
    // The reason given by the decision that changed the state; otherwise what the pass saw change.
    const char* why = "-";
    if (!traceStarted) {
        why = "trace on";
    } else if (mind != tracedMind) {
        why = traceWhy ? traceWhy : "state changed";
    } else if (t != tracedTarget) {
        why = !t ? "target dropped" : tracedTarget ? "target changed" : "target picked";
    } else if (targetVisible() != tracedVisible) {
        why = targetVisible() ? "target came into sight" : "target out of sight";
    }
    char distance[16] = "-";
    if (t)
        std::snprintf(distance, sizeof distance, "%.2f",
                      static_cast<double>(glm::distance(position(), t->transform().position())));
    char line[256];
    std::snprintf(line, sizeof line, "npc-trace %s: %.2f s %s target=%s dist=%s visible=%s why=%s",
                  object().name().c_str(), now(), mindName(mind), t ? t->name().c_str() : "none", distance,
                  targetVisible() ? "yes" : "no", why);
    engine().log().write(line);
    traceStarted = true;
    tracedMind = mind;
    tracedTarget = t;
    tracedVisible = targetVisible();
    traceWhy = nullptr;
}

}  // namespace game
