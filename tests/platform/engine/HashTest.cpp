// The game's one hash gives FNV-1a's published values: names, the checksums that saved files
// carry, replay digests and drawn NPC voices all rest on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "platform/engine/Hash.h"

namespace {

using engine::Fnv1a;

TEST(Fnv1aTest, GivesThePublishedValuesForTextAndForNumbersByTheirBytes) {
    const struct {
        std::string_view text;
        std::uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& c : cases) EXPECT_EQ(Fnv1a().add(c.text).value(), c.hash) << '"' << c.text << '"';
    EXPECT_EQ(Fnv1a().add(std::uint8_t{'f'}).add("oo").add(static_cast<unsigned char>('b')).add("ar").value(),
              0x85944171f73967e8ull)
        << "a number goes in as its bytes";
    static_assert(Fnv1a().add("foobar").value() == 0x85944171f73967e8ull, "names hash at compile time");
}

}  // namespace
