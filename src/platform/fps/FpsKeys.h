#pragma once
// The saved keys the package reads and writes by contract: the look's sensitivity, the gun
// choice and the bought guns that the weapon inventory reads, the auto-fire switch that the
// player character reads and writes, and the mission counters that the damage and hit-box
// components raise. They are declared here, with
// the package, and the game's table of every saved key (SavedKeys.h) lists them from here, so
// the strings exist once and the package needs nothing of the game.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/engine/SavedKey.h"
#include "platform/fps/GunCount.h"

namespace fps::keys {

inline constexpr engine::FloatKey kSenstivity{"Senstivity", 3.f};  // look sensitivity of the player's view
inline constexpr engine::IntKey kAutoFire{"AutoFire", 0};  // 1: the weapon fires by itself on an enemy

// Guns.
inline constexpr engine::IntKey kGunSelect{"GunSelect", 0};  // index of the gun chosen for play
// 1 = gun k is owned: "BoughtGun" followed by k in decimal, one key for each gun of
// assets/weapons.json; saves hold these exact names. Only "BoughtGun0" is ever created (set to 1
// by the main menu).
namespace detail {
struct GunKeyName {
    char text[24]{};
    std::size_t size = 0;
};
consteval std::array<GunKeyName, kGunCount> boughtGunNames() {
    std::array<GunKeyName, kGunCount> names{};
    constexpr std::string_view kStem = "BoughtGun";
    for (int gun = 0; gun < kGunCount; ++gun) {
        GunKeyName& name = names[static_cast<std::size_t>(gun)];
        for (char c : kStem) name.text[name.size++] = c;
        char digits[12]{};
        int count = 0;
        for (int rest = gun; count == 0 || rest > 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
        while (count > 0) name.text[name.size++] = digits[--count];
    }
    return names;
}
inline constexpr std::array<GunKeyName, kGunCount> kBoughtGunNames = boughtGunNames();
consteval std::array<engine::IntKey, kGunCount> boughtGunKeys() {
    std::array<engine::IntKey, kGunCount> keys{};
    for (std::size_t gun = 0; gun < keys.size(); ++gun)
        keys[gun] = {std::string_view(kBoughtGunNames[gun].text, kBoughtGunNames[gun].size), gun == 0 ? 1 : 0};
    return keys;
}
}  // namespace detail
inline constexpr std::array<engine::IntKey, kGunCount> kBoughtGun = detail::boughtGunKeys();

// Mission counters; the mission controller zeroes them at its set-up.
inline constexpr engine::IntKey kKillCount{"KillCount", 0};            // NPC deaths in this mission
inline constexpr engine::IntKey kKillReward{"KillReward", 0};          // coins for kills (never created)
inline constexpr engine::IntKey kHeadshotReward{"HeadshotReward", 0};  // coins for head-shot kills
inline constexpr engine::IntKey kPlayerScore{"PlayerScore", 0};        // team deathmatch: green team
inline constexpr engine::IntKey kEnemyScore{"EnemyScore", 0};  // team deathmatch: red team (never created)

}  // namespace fps::keys
