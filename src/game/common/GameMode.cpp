/*
 * Finds a mode's row in a constant table by its saved number, and moves a won mission's level and
 * unlock keys forward in the preferences.
 */
#include "game/common/GameMode.h"

#include <array>

namespace game {
namespace {

// After level 9 of a wrapping map the next level played is level 1, not 0; the unlock key still
// reaches 10.
constexpr int kLastLevelBeforeWrap = 9;
constexpr int kLevelAfterWrap = 1;

// Rows stand in the order of the enum values, because modeInfo uses the number as the index and
// never compares the mode field.
constexpr std::array<ModeInfo, 5> kModes{{
    {GameMode::TeamDeathmatch, 2, nullptr, nullptr, false},
    {GameMode::SandCity, 0, &keys::kLevel, &keys::kLockSandCityLevel, true},
    {GameMode::Survival, 3, nullptr, nullptr, false},
    {GameMode::Tunnel, 1, &keys::kTunnelLevel, &keys::kLockTunnelLevel, true},
    {GameMode::Shipment, 2, &keys::kShipmentLevel, &keys::kLockShipmentLevel, false},
}};

}  // namespace

const ModeInfo* modeInfo(int mode) {
    return mode >= 0 && mode < static_cast<int>(kModes.size()) ? &kModes[mode] : nullptr;
}

void advanceLevel(engine::Prefs& prefs, const ModeInfo& mode) {
    if (!mode.levelKey) return;
    const int level = get(prefs, *mode.levelKey) + 1;
    set(prefs, *mode.levelKey, level);
    // Compares with the level before any wrap: from level 9 with unlock 9, level is 10, so unlock
    // becomes 10 although the level key ends at 1.
    if (get(prefs, *mode.unlockKey) < level) add(prefs, *mode.unlockKey, 1);
    if (mode.wrapsAfterLevelNine && level > kLastLevelBeforeWrap) set(prefs, *mode.levelKey, kLevelAfterWrap);
}

}  // namespace game
