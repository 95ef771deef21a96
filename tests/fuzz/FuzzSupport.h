#pragma once
// What the fuzz targets share: an engine with the game's components and commands, made once,
// quietly; the readers check what they read against its tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Registration.h"
#include "platform/engine/Engine.h"

namespace fuzz {

struct GameEngine {
    engine::Engine engine{{.quietLog = true}};
    GameEngine() {
        app::registerAllComponents(engine.components());
        app::registerAllConsoleCommands(engine.commands());
    }
};

inline const engine::Engine& gameEngine() {
    static const GameEngine game;
    return game.engine;
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
