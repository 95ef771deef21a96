// The checksum every saved row carries: files out in the world were written with these sums, so
// a change in how a row is summed would find every one of them damaged.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/engine/PrefsLayout.h"

namespace engine::prefs_layout {
namespace {

TEST(RowChecksumTest, StaysWhatSavedFilesCarry) {
    constexpr std::int64_t kSalt = 0x5eed5a17c0ffee42;
    const struct {
        const char* what;
        std::int64_t salt;
        const char* key;
        PrefValue value;
        std::int64_t sum;
    } cases[] = {
        {"an int", kSalt, "Coins", PrefValue::ofInt(1500), -1502961169922341725},
        {"a float, another salt", -7, "Music", PrefValue::ofFloat(0.5f), -3767229320681302952},
        {"zero", kSalt, "Senstivity", PrefValue::ofFloat(0.0f), -6925502015937312938},
        {"minus zero, stored as zero", kSalt, "Senstivity", PrefValue::ofFloat(-0.0f), -6925502015937312938},
        {"nothing at all", 0, "", PrefValue::ofInt(0), -8357609885001499988},
    };
    for (const auto& c : cases) EXPECT_EQ(rowChecksum(c.salt, c.key, c.value), c.sum) << c.what;
}

}  // namespace
}  // namespace engine::prefs_layout
