#pragma once
// Every key of the preferences store, declared once: its exact string, its type and the default
// that its creator writes when the key is missing. No other file spells a key; readers and
// writers, the package's damage and hit-box components included, go through this table.
//
// The store holds no defaults of its own: a key that was never written reads 0 (or 0.0), whatever
// its default here. Defaults matter only where a component creates missing keys (createIfMissing).
//
// The package (src/platform/fps/) includes this header although it lives in the game: its damage
// and hit-box components write the mission counters by contract, and a second table for them
// would let the two drift apart. It is header-only and depends on the engine alone.
#include <array>
#include <string_view>

#include "platform/engine/Prefs.h"

namespace game {

template <class T>
struct SavedKey {
    std::string_view name;
    T defaultValue;
};
using IntKey = SavedKey<int>;
using FloatKey = SavedKey<float>;

namespace keys {

// Settings and consent.
inline constexpr IntKey kPrivacy{"Privacy", 0};            // 1 once the privacy notice was accepted
inline constexpr FloatKey kMusic{"Music", 0.5f};           // music volume, 0..1
inline constexpr FloatKey kSenstivity{"Senstivity", 3.f};  // look sensitivity of the player's view
inline constexpr IntKey kAutoFire{"AutoFire", 0};          // 1: the weapon fires by itself on an enemy

// Mode, level choice and unlocking.
inline constexpr IntKey kMode{"Mode", 0};                            // game mode 0..4 (GameMode.h)
inline constexpr IntKey kLevel{"Level", 0};                          // chosen Sand City level index
inline constexpr IntKey kTunnelLevel{"TunnelLevel", 0};              // chosen Tunnel level index
inline constexpr IntKey kShipmentLevel{"ShipmentLevel", 0};          // chosen Shipment level index
inline constexpr IntKey kLockSandCityLevel{"LockSandCityLevel", 0};  // highest unlocked Sand City level
inline constexpr IntKey kLockTunnelLevel{"LockTunnelLevel", 0};      // highest unlocked Tunnel level
inline constexpr IntKey kLockShipmentLevel{"LockShipmentLevel", 0};  // highest unlocked Shipment level

// Mission counters, zeroed at each mission's set-up.
inline constexpr IntKey kKillCount{"KillCount", 0};            // NPC deaths in this mission
inline constexpr IntKey kKillReward{"KillReward", 0};          // coins for kills (never created)
inline constexpr IntKey kHeadshotReward{"HeadshotReward", 0};  // coins for head-shot kills
inline constexpr IntKey kTotalreward{"totalreward", 0};        // HeadshotReward + KillReward
inline constexpr IntKey kRewardCoin{"rewardCoin", 0};          // coins paid by the last outcome
inline constexpr IntKey kPlayerScore{"PlayerScore", 0};        // team deathmatch: green team
inline constexpr IntKey kEnemyScore{"EnemyScore", 0};          // team deathmatch: red team (never created)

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

inline int get(const engine::Prefs& prefs, const IntKey& key) {
    return prefs.getInt(key.name);
}
inline float get(const engine::Prefs& prefs, const FloatKey& key) {
    return prefs.getFloat(key.name);
}
inline void set(engine::Prefs& prefs, const IntKey& key, int value) {
    prefs.setInt(key.name, value);
}
inline void set(engine::Prefs& prefs, const FloatKey& key, float value) {
    prefs.setFloat(key.name, value);
}
// Read-modify-write on the main thread, as every counter of the game is raised.
inline void add(engine::Prefs& prefs, const IntKey& key, int delta) {
    prefs.setInt(key.name, prefs.getInt(key.name) + delta);
}
// Writes the key's default when it does not exist yet, as the components that create keys do.
template <class T>
void createIfMissing(engine::Prefs& prefs, const SavedKey<T>& key) {
    if (!prefs.hasKey(key.name)) set(prefs, key, key.defaultValue);
}

}  // namespace game
