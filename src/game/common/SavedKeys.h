#pragma once
// Every key of the preferences store, listed once: its exact string, its type and the default
// that its creator writes when the key is missing. No other file spells a key; readers and
// writers go through this table. The keys that the package reads and writes by contract (the
// look's sensitivity, the mission counters) are declared with the package (platform/fps/FpsKeys.h)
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

// Read or raised by the package and declared with it: the look's sensitivity and the mission
// counters of kills, head shots and team scores.
using fps::keys::kEnemyScore;
using fps::keys::kHeadshotReward;
using fps::keys::kKillCount;
using fps::keys::kKillReward;
using fps::keys::kPlayerScore;
using fps::keys::kSenstivity;

// Settings and consent.
inline constexpr IntKey kPrivacy{"Privacy", 0};    // 1 once the privacy notice was accepted
inline constexpr FloatKey kMusic{"Music", 0.5f};   // music volume, 0..1
inline constexpr IntKey kAutoFire{"AutoFire", 0};  // 1: the weapon fires by itself on an enemy

// Mode, level choice and unlocking.
inline constexpr IntKey kMode{"Mode", 0};                            // game mode 0..4 (GameMode.h)
inline constexpr IntKey kLevel{"Level", 0};                          // chosen Sand City level index
inline constexpr IntKey kTunnelLevel{"TunnelLevel", 0};              // chosen Tunnel level index
inline constexpr IntKey kShipmentLevel{"ShipmentLevel", 0};          // chosen Shipment level index
inline constexpr IntKey kLockSandCityLevel{"LockSandCityLevel", 0};  // highest unlocked Sand City level
inline constexpr IntKey kLockTunnelLevel{"LockTunnelLevel", 0};      // highest unlocked Tunnel level
inline constexpr IntKey kLockShipmentLevel{"LockShipmentLevel", 0};  // highest unlocked Shipment level

// Mission counters, zeroed at each mission's set-up (with the package's above).
inline constexpr IntKey kTotalreward{"totalreward", 0};  // HeadshotReward + KillReward
inline constexpr IntKey kRewardCoin{"rewardCoin", 0};    // coins paid by the last outcome

// Coins and guns.
inline constexpr IntKey kCoins{"Coins", 0};          // the player's coin balance
inline constexpr IntKey kGunSelect{"GunSelect", 0};  // index of the gun chosen for play
// 1 = gun k is owned. Only "BoughtGun0" is ever created (set to 1 by the main menu).
inline constexpr std::array<IntKey, 13> kBoughtGun{{
    {"BoughtGun0", 1},
    {"BoughtGun1", 0},
    {"BoughtGun2", 0},
    {"BoughtGun3", 0},
    {"BoughtGun4", 0},
    {"BoughtGun5", 0},
    {"BoughtGun6", 0},
    {"BoughtGun7", 0},
    {"BoughtGun8", 0},
    {"BoughtGun9", 0},
    {"BoughtGun10", 0},
    {"BoughtGun11", 0},
    {"BoughtGun12", 0},
}};

// Advertising.
inline constexpr IntKey kRemoveAD{"RemoveAD", 0};                  // 1: no banners, no interstitials
inline constexpr IntKey kUnlockeverything{"unlockeverything", 0};  // rewarded ads watched, 0..20
inline constexpr IntKey kUnlockEverthing{"unlockEverthing", 0};    // number the menu's text shows

}  // namespace keys

// The "BoughtGun" key of gun `index`, or nullptr outside 0..12.
inline const IntKey* boughtGunKey(int index) {
    return index >= 0 && index < static_cast<int>(keys::kBoughtGun.size()) ? &keys::kBoughtGun[index]
                                                                           : nullptr;
}

}  // namespace game
