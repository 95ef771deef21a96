// The saved keys are the game's save format: their strings and types must never drift.
#include <gtest/gtest.h>

#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"

namespace {
namespace keys = game::keys;

TEST(SavedKeysTest, KeysKeepTheirExactStringsAndDefaults) {
    EXPECT_EQ(keys::kSenstivity.name, "Senstivity");
    EXPECT_FLOAT_EQ(keys::kSenstivity.defaultValue, 3.f);
    EXPECT_EQ(keys::kMusic.name, "Music");
    EXPECT_FLOAT_EQ(keys::kMusic.defaultValue, 0.5f);
    EXPECT_EQ(keys::kTotalreward.name, "totalreward");
    EXPECT_EQ(keys::kRewardCoin.name, "rewardCoin");
    EXPECT_EQ(keys::kLockSandCityLevel.name, "LockSandCityLevel");
    EXPECT_EQ(keys::kUnlockEverthing.name, "unlockEverthing");
    EXPECT_EQ(keys::kUnlockeverything.name, "unlockeverything");
    EXPECT_EQ(keys::kBoughtGun[0].defaultValue, 1);
    EXPECT_EQ(game::boughtGunKey(12)->name, "BoughtGun12");
    EXPECT_EQ(game::boughtGunKey(13), nullptr);
    EXPECT_EQ(game::boughtGunKey(-1), nullptr);
}

TEST(SavedKeysTest, EachModeSelectsItsMapAndLevelKeys) {
    EXPECT_EQ(game::modeInfo(0)->mapIndex, 2);
    EXPECT_EQ(game::modeInfo(0)->levelKey, nullptr);
    EXPECT_EQ(game::modeInfo(1)->levelKey, &keys::kLevel);
    EXPECT_EQ(game::modeInfo(2)->mapIndex, 3);
    EXPECT_EQ(game::modeInfo(3)->unlockKey, &keys::kLockTunnelLevel);
    EXPECT_EQ(game::modeInfo(4)->mapIndex, 2);
    EXPECT_FALSE(game::modeInfo(4)->wrapsAfterLevelNine);
    EXPECT_EQ(game::modeInfo(5), nullptr);
    EXPECT_EQ(game::modeInfo(-1), nullptr);
}

}  // namespace
