#pragma once
// The game's own modes, as the repository's assets/modes.json holds them, for the tests of what
// plays them.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/common/GameMode.h"
#include "platform/engine/Engine.h"

namespace test {

inline const game::ModeTable& gameModes() {
    static const game::ModeTable table =
        game::ModeTable::fromFile(std::string(DEATHMODE_SOURCE_DIR) + "/assets/modes.json");
    return table;
}

// The row of the mode named or numbered `word`; throws for none, naming it.
inline const game::ModeInfo& gameMode(std::string_view word) {
    if (const game::ModeInfo* mode = gameModes().find(word)) return *mode;
    throw std::runtime_error("assets/modes.json has no mode " + std::string(word));
}
inline const game::ModeInfo& gameMode(int mode) {
    return gameMode(std::to_string(mode));
}

// `engine` plays the game's modes.
inline void addGameModes(engine::Engine& engine) {
    engine.addSystem(std::make_unique<game::ModeLibrary>(gameModes()));
}

}  // namespace test
