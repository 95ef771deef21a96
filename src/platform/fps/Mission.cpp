#include "platform/fps/Mission.h"

#include "platform/engine/Engine.h"

namespace fps {

Mission* currentMission(engine::Engine& engine) {
    // A stored mission of an unloaded scene is never handed out.
    if (Mission* kept = engine.classInstance<Mission>(); kept && kept->isAttached()) return kept;
    Mission* found = engine.findComponent<Mission>();
    engine.setClassInstance(found);
    return found;
}

}  // namespace fps
