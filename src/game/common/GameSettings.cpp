/*
 * Loads the settings file into the engine's Settings system, adding that system only when the
 * engine has none yet.
 */
#include "game/common/GameSettings.h"

#include "platform/engine/Engine.h"

namespace game::settings {

std::vector<std::string> load(engine::Engine& engine, const std::filesystem::path& file) {
    engine::Settings* loaded = engine.system<engine::Settings>();
    if (!loaded) loaded = &engine.addSystem(std::make_unique<engine::Settings>());
    return loaded->loadFile(file, kAll, &engine.log());
}

}  // namespace game::settings
