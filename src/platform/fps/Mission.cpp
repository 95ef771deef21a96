#include "platform/fps/Mission.h"

namespace fps {
namespace {
MissionFinder finder_ = nullptr;
}

void setMissionFinder(MissionFinder finder) {
    finder_ = finder;
}

Mission* currentMission() {
    return finder_ ? finder_() : nullptr;
}

}  // namespace fps
