// The saved keys are the game's save format: their strings and types must never drift.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/common/SavedKeys.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/PrefsFile.h"
#include "support/TempFolder.h"

namespace {
namespace keys = game::keys;

// Pins the save format twice. First the key constants and the gun key lookup are compared directly
// with literal strings and defaults. Then the listed keys are written through the game's own
// setter into a store on disk, the store is closed, and the raw rows are read back and matched by
// string, type and value. The write and read loops share a running counter, so they must visit the
// lists in the same order.
TEST(SavedKeysTest, KeysKeepTheirExactStringsAndDefaults) {
    EXPECT_EQ(keys::kSenstivity.name, "Senstivity");
    EXPECT_FLOAT_EQ(keys::kSenstivity.defaultValue, 3.f);
    EXPECT_EQ(keys::kMusic.name, "Music");
    EXPECT_FLOAT_EQ(keys::kMusic.defaultValue, 0.5f);
    EXPECT_EQ(keys::kTotalreward.name, "totalreward");
    EXPECT_EQ(keys::kRewardCoin.name, "rewardCoin");
    EXPECT_EQ(keys::kLockSandCityLevel.name, "LockSandCityLevel");
    // This key and the next are separate entries whose strings differ in a capital and a missing
    // letter. Correcting the spelling of either would lose touch with the values already saved
    // under it.
    EXPECT_EQ(keys::kUnlockEverthing.name, "unlockEverthing");
    EXPECT_EQ(keys::kUnlockeverything.name, "unlockeverything");
    // With nothing saved, gun 0 reads as 1, while gun 13 below reads as 0.
    EXPECT_EQ(keys::kBoughtGun[0].defaultValue, 1);
    EXPECT_EQ(game::boughtGunKey(12)->name, "BoughtGun12");
    EXPECT_EQ(game::boughtGunKey(13)->name, "BoughtGun13") << "the gun added by data alone";
    EXPECT_EQ(keys::kBoughtGun[13].defaultValue, 0);
    // Valid indexes run from 0 to kGunCount - 1; one past the end and negative ones give null, so
    // callers must check before dereferencing.
    EXPECT_EQ(game::boughtGunKey(fps::kGunCount), nullptr) << "one key per gun of the weapon data";
    EXPECT_EQ(game::boughtGunKey(-1), nullptr);
}

// The whole save format as players' files hold it: every key of the table, written through the
// table into a real store, read back from the file by its exact string and type. A typo in the
// table would strand that value in every existing save.
TEST(SavedKeysTest, EveryKeyIsSavedUnderItsExactStringAndType) {
    // The strings are typed out again and not taken from the keys, so a changed name in the table
    // cannot change the expectation with it. A new key needs its own row here.
    const std::vector<std::pair<const game::IntKey*, std::string>> ints = {
        {&keys::kPrivacy, "Privacy"},
        {&keys::kAutoFire, "AutoFire"},
        {&keys::kMode, "Mode"},
        {&keys::kLevel, "Level"},
        {&keys::kTunnelLevel, "TunnelLevel"},
        {&keys::kShipmentLevel, "ShipmentLevel"},
        {&keys::kLockSandCityLevel, "LockSandCityLevel"},
        {&keys::kLockTunnelLevel, "LockTunnelLevel"},
        {&keys::kLockShipmentLevel, "LockShipmentLevel"},
        {&keys::kKillCount, "KillCount"},
        {&keys::kKillReward, "KillReward"},
        {&keys::kHeadshotReward, "HeadshotReward"},
        {&keys::kTotalreward, "totalreward"},
        {&keys::kRewardCoin, "rewardCoin"},
        {&keys::kPlayerScore, "PlayerScore"},
        {&keys::kEnemyScore, "EnemyScore"},
        {&keys::kCoins, "Coins"},
        {&keys::kGunSelect, "GunSelect"},
        {&keys::kRemoveAD, "RemoveAD"},
        {&keys::kUnlockeverything, "unlockeverything"},
        {&keys::kUnlockEverthing, "unlockEverthing"},
    };
    std::vector<std::pair<const game::IntKey*, std::string>> guns;
    for (int k = 0; k < 13; ++k) guns.emplace_back(&keys::kBoughtGun[k], "BoughtGun" + std::to_string(k));
    const std::vector<std::pair<const game::FloatKey*, std::string>> floats = {
        {&keys::kMusic, "Music"},
        {&keys::kSenstivity, "Senstivity"},
    };

    // Declared outside the block below, so the folder object outlives both the store and the later
    // reader.
    test::TempFolder folder("save-format");
    const auto path = folder.path() / "prefs.sqlite";
    {
        // The store lives only in this block and is gone before the file is opened again, so the
        // checks see what was really written.
        auto opened = engine::Prefs::open(path, {[](std::string_view) {}});
        ASSERT_TRUE(opened.prefs) << opened.error;
        // Every key gets its own number: 1 to 21 for the ints, 22 to 34 for the guns. Two keys
        // sharing a string would overwrite each other and show up as a wrong value.
        int value = 1;
        for (const auto& list : {ints, guns})
            for (const auto& [key, name] : list) game::set(*opened.prefs, *key, value++);
        // The counter goes on at 35, giving 8.75 and 9.0; quarters are exact in a float.
        for (const auto& [key, name] : floats)
            game::set(*opened.prefs, *key, 0.25f * static_cast<float>(value++));
        ASSERT_TRUE(opened.prefs->commitNow());
    }

    // Reads the rows through the file layer, without the key table, so a wrong name there cannot
    // hide itself.
    auto file = engine::PrefsFile::open(path, [](std::string_view) {});
    ASSERT_TRUE(file.file) << file.error;
    std::map<std::string, engine::PrefValue> saved;
    for (const engine::StoredPref& row : file.values) saved[row.key] = row.value;
    // 21 + 13 + 2 makes 36 distinct strings; an extra one fails here even if all the expected ones
    // are present.
    EXPECT_EQ(saved.size(), ints.size() + guns.size() + floats.size()) << "a key saved under a second string";
    // Restarts at 1 to replay the numbers given out while writing.
    int value = 1;
    for (const auto& list : {ints, guns})
        for (const auto& [key, name] : list) {
            const int expected = value++;
            // Must come before the indexing below, because operator[] on a map would insert an
            // empty value for a missing name.
            ASSERT_TRUE(saved.contains(name)) << name << " is not in the file";
            // The stored type counts as well as the number: an int saved as a float would fail.
            EXPECT_EQ(saved[name].type, engine::PrefType::Int) << name;
            EXPECT_EQ(saved[name].asInt(), expected) << name;
        }
    for (const auto& [key, name] : floats) {
        const float expected = 0.25f * static_cast<float>(value++);
        ASSERT_TRUE(saved.contains(name)) << name << " is not in the file";
        EXPECT_EQ(saved[name].type, engine::PrefType::Float) << name;
        EXPECT_FLOAT_EQ(saved[name].asFloat(), expected) << name;
    }
}

}  // namespace
