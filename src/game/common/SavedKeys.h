#pragma once
// Every key of the preferences store, listed once: its exact string, its type and the default
// that its creator writes when the key is missing. No other file spells a key; readers and
// writers go through this table. The keys that the package reads and writes by contract (the
// look's sensitivity, auto-fire, the guns, the mission counters) are declared with the package (platform/fps/FpsKeys.h)
// and listed here from there.
//
// The store holds no defaults of its own: a key that was never written reads 0 (or 0.0), whatever
// its default here. Defaults matter only where a component creates missing keys (createIfMissing).
#include <array>
#include <string_view>

#include "platform/engine/Prefs.h"
#include "platform/engine/SavedKey.h"
#include "platform/fps/FpsKeys.h"

namespace game {

using engine::FloatKey;
using engine::IntKey;
using engine::SavedKey;

using engine::add;
using engine::createIfMissing;
using engine::get;
using engine::set;

namespace keys {

// Read or raised by the package and declared with it: the look's sensitivity, the auto-fire
// switch, the gun choice and the bought guns, and the mission counters of kills, head shots and
// team scores.
using fps::keys::kAutoFire;
using fps::keys::kBoughtGun;
using fps::keys::kEnemyScore;
using fps::keys::kGunSelect;
using fps::keys::kHeadshotReward;
using fps::keys::kKillCount;
using fps::keys::kKillReward;
using fps::keys::kPlayerScore;
using fps::keys::kSenstivity;

// Settings and consent.
inline constexpr IntKey kPrivacy{"Privacy", 0};    // 1 once the privacy notice was accepted
inline constexpr FloatKey kMusic{"Music", 0.5f};   // music volume, 0..1
inline constexpr IntKey kControlsHintShown{"ControlsHintShown", 0};  // 1 once the HUD showed the controls
// How much the looks may cost: 0 low, 1 medium, 2 high (engine/looks/LookQuality.h), the
// menu's quality buttons; the engine's drawing and the game's effects follow it.
inline constexpr IntKey kLookQuality{"LookQuality", 2};

// Mode, level choice and unlocking.
inline constexpr IntKey kMode{"Mode", 0};                            // game mode (assets/modes.json)
inline constexpr IntKey kLevel{"Level", 0};                          // chosen Sand City level index
inline constexpr IntKey kTunnelLevel{"TunnelLevel", 0};              // chosen Tunnel level index
inline constexpr IntKey kShipmentLevel{"ShipmentLevel", 0};          // chosen Shipment level index
inline constexpr IntKey kLockSandCityLevel{"LockSandCityLevel", 0};  // highest unlocked Sand City level
inline constexpr IntKey kLockTunnelLevel{"LockTunnelLevel", 0};      // highest unlocked Tunnel level
inline constexpr IntKey kLockShipmentLevel{"LockShipmentLevel", 0};  // highest unlocked Shipment level
// The keys a mode played on levels names in assets/modes.json: its chosen level and its highest
// unlocked one.
inline constexpr std::array<const IntKey*, 6> kModeLevelKeys = {
    &kLevel, &kTunnelLevel, &kShipmentLevel, &kLockSandCityLevel, &kLockTunnelLevel, &kLockShipmentLevel};

// Mission counters, zeroed at each mission's set-up (with the package's above).
inline constexpr IntKey kTotalreward{"totalreward", 0};  // HeadshotReward + KillReward
inline constexpr IntKey kRewardCoin{"rewardCoin", 0};    // coins paid by the last outcome

// Coins and guns.
inline constexpr IntKey kCoins{"Coins", 0};          // the player's coin balance

// Advertising.
inline constexpr IntKey kRemoveAD{"RemoveAD", 0};                  // 1: no banners, no interstitials
inline constexpr IntKey kUnlockeverything{"unlockeverything", 0};  // rewarded ads watched, 0..20
inline constexpr IntKey kUnlockEverthing{"unlockEverthing", 0};    // number the menu's text shows

}  // namespace keys

// The "BoughtGun" key of gun `index`, or nullptr for an index that is no gun.
inline const IntKey* boughtGunKey(int index) {
    return index >= 0 && index < static_cast<int>(keys::kBoughtGun.size()) ? &keys::kBoughtGun[index]
                                                                           : nullptr;
}

}  // namespace game
