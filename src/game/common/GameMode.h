#pragma once
// The five game modes (the value of "Mode") and what each one selects: the map root in
// Gameplay1's `Map` list, and for the three mission maps the level key, the unlock key and
// whether the level wraps after level 9.
#include "game/common/SavedKeys.h"

namespace engine {
class Prefs;
}

namespace game {

enum class GameMode : int { TeamDeathmatch = 0, SandCity = 1, Survival = 2, Tunnel = 3, Shipment = 4 };

struct ModeInfo {
    GameMode mode;
    int mapIndex;              // entry of Gameplay1::Map
    const IntKey* levelKey;    // nullptr: the mode has no levels
    const IntKey* unlockKey;   // nullptr with levelKey
    bool wrapsAfterLevelNine;  // Sand City and Tunnel; Shipment grows without bound
};

// The mode with the value `mode` of "Mode", or nullptr outside 0..4.
const ModeInfo* modeInfo(int mode);

// A won mission's level advance, in the frame it is won: the level key grows by one, the unlock
// key follows when it was below the new level, and a wrapping mode goes back to level 1 after 9.
// Modes without levels change nothing.
void advanceLevel(engine::Prefs& prefs, const ModeInfo& mode);

}  // namespace game
