#pragma once
// The scenes of the build: every NAME.json in assets/scenes is the scene "NAME".
// assets/scenes/build.json gives their order, {"scenes": ["Start", "Main Menu", ...]};
// the first is the start-up scene. Scene files it does not list are registered after
// the listed ones in name order (test and tool scenes), so every file can be loaded
// by name.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scenefile/SceneFileLoader.h"

namespace engine {

class Engine;

// Scene names in build order. Throws SceneError for a bad build.json or one that
// lists a scene without a file.
std::vector<std::string> sceneBuildOrder(const std::filesystem::path& scenesDir);

// Registers every scene with `engine`, building each through `loader`, which the
// engine keeps as a system. Returns the names in build order.
std::vector<std::string> registerSceneFiles(Engine& engine, std::unique_ptr<SceneFileLoader> loader);

}  // namespace engine
