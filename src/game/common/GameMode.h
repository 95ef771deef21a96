#pragma once
// The game modes, one row each in assets/modes.json: everything that tells one mode from another
// outside the rules themselves. The saved key "Mode" holds a row's number; the numbers 0 to 4 and
// their meanings are fixed, since saves hold them (0 team deathmatch, 1 Sand City missions,
// 2 survival, 3 Tunnel missions, 4 Shipment missions).
//
//   {"modes": [
//     {"mode": 1, "name": "sand-city", "title": "Sand City missions",
//      "map": 0,                          the entry of Gameplay1's `Map` it plays on
//      "show": ["LevelParent"],           Gameplay1's objects set-up makes active...
//      "hide": [],                        ...and inactive
//      "levels": {"objects": "Levels", "key": "Level", "unlockKey": "LockSandCityLevel",
//                 "wrapAfter": 9},        after level 9 the next played is level 1; left out: no wrap
//      "zeroCounters": false,             set-up zeroes the mission counters (the kill-target
//                                         levels zero them anyway)
//      "deathFailsMission": true,         the player's death shows the defeat banner, then the
//                                         failed panel
//      "headShotsPay": true,              a head-shot kill adds its coins
//      "waitBeforePlay": 9,               the menu's waiting panel shows this long before the game
//                                         loads directly; left out: the progress-bar load
//      "ending": {"won": [...], "lost": [...], "over": [...]},
//                                         Gameplay1's objects whose own active flag shows the run
//                                         won, lost (read after won) and over (its result is up)
//      "autoplay": {"timeLimit": 600, "plan": "hunt"},
//                                         game seconds the bot plays before a timeout; "hunt" seeks
//                                         the soldiers out, "defend" holds a post
//      "balance": {"finished": "won"}},   when a run counts as finished: "won", "ended" (won or
//                                         lost) or "always" (a timeout survived that long)
//   ]}
//
// `name` is the mode's word on command lines and in outcome lines. Every key but "mode", "name",
// "title", "map", "ending", "autoplay" and "balance" may be left out. Level keys are the saved
// keys declared for mode levels (SavedKeys.h); the objects are Gameplay1's field names, which the
// controller looks up when it sets a mode up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/SavedKeys.h"
#include "platform/engine/System.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace game {

// A mode played on a map's levels, chosen in the menu and unlocked in order.
struct ModeLevels {
    std::string objects;                // Gameplay1's list of level objects, indexed by the level key
    const IntKey* key = nullptr;        // the chosen level
    const IntKey* unlockKey = nullptr;  // the highest unlocked level
    std::optional<int> wrapAfter;       // past this level the next one played is level 1
};

struct ModeEnding {
    std::vector<std::string> won, lost, over;
};

// How the autoplay bot plays the mode: seeking the soldiers out, or holding a post.
enum class BotPlan : std::uint8_t { Hunt, Defend };
enum class BalanceFinish { Won, Ended, Always };

struct ModeInfo {
    int mode = 0;       // the value of "Mode"
    std::string name;   // "sand-city"
    std::string title;  // "Sand City missions"
    int mapIndex = 0;   // entry of Gameplay1::Map
    std::vector<std::string> show, hide;
    std::optional<ModeLevels> levels;
    bool zeroCounters = false;
    bool deathFailsMission = true;
    bool headShotsPay = true;
    std::optional<float> waitBeforePlay;  // seconds
    ModeEnding ending;
    double timeLimit = 0;  // the autoplay bot's, game seconds
    BotPlan plan = BotPlan::Hunt;
    BalanceFinish finished = BalanceFinish::Won;

    const IntKey* levelKey() const { return levels ? levels->key : nullptr; }
    const IntKey* unlockKey() const { return levels ? levels->unlockKey : nullptr; }
};

class ModeTable {
  public:
    ModeTable() = default;  // no modes: nothing can be played
    // Throws engine::SceneError "FILE: place: reason" for a file that does not read or check.
    static ModeTable fromFile(const std::filesystem::path& path);
    // The same from text already read; `file` names it in errors.
    static ModeTable fromText(const std::string& file, std::string_view text);

    // The mode whose "Mode" value is `mode`, or nullptr.
    const ModeInfo* find(int mode) const;
    // The mode named `word`, or numbered so in decimal; nullptr when none is.
    const ModeInfo* find(std::string_view word) const;
    // In the file's order.
    const std::vector<ModeInfo>& all() const { return modes_; }
    // "tdm, sand-city, survival, tunnel, shipment", for messages.
    std::string names() const;

  private:
    std::vector<ModeInfo> modes_;
};

// The table of a run, riding on its engine as a system.
class ModeLibrary final : public engine::System {
  public:
    explicit ModeLibrary(ModeTable table) : table_(std::move(table)) {}
    const ModeTable& table() const { return table_; }

  private:
    ModeTable table_;
};

// `engine`'s modes: its library's, else none.
const ModeTable& modeTable(const engine::Engine& engine);
// The row of the saved "Mode" in `engine`'s table, or nullptr.
const ModeInfo* savedMode(engine::Engine& engine);

// A won mission's level advance, in the frame it is won: the level key grows by one, the unlock
// key follows when it was below the new level, and a wrapping mode goes back to level 1 after
// its last. Modes without levels change nothing.
void advanceLevel(engine::Prefs& prefs, const ModeInfo& mode);

}  // namespace game
