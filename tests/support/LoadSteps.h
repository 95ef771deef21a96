#pragma once
// A system whose scene preparation weighs as much as the build. Under lock-step loads
// (EngineOptions::deterministicLoads) a load then takes two frames: the first ends with the
// build done and progress at 0.45, the second switches scenes. Tests that look at a load
// half-way use it instead of holding a worker thread.
#include "platform/engine/System.h"

namespace test {

struct HalfwayLoadStep final : engine::System {
    float preparationWeight() const override { return 1; }
};

}  // namespace test
