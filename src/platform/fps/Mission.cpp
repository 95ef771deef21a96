/*
 * Keeps one finder function and calls it anew for each mission lookup.
 */
#include "platform/fps/Mission.h"

namespace fps {
namespace {
MissionFinder finder_ = nullptr;
}

void setMissionFinder(MissionFinder finder) {
    finder_ = finder;
}

Mission* currentMission(engine::Engine& engine) {
    return finder_ ? finder_(engine) : nullptr;
}

}  // namespace fps
