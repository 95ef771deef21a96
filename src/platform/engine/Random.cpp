/*
 * Produces a repeatable random sequence from one seed. Seeding expands the number into four state
 * words, and the float and integer draws all go through next(), which advances that state and the
 * draw count.
 */
#include "platform/engine/Random.h"

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    // k must be 1 to 63, as a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    draws_ = 0;
    std::uint64_t x = seed;
    for (auto& s : s_) s = splitmix(x);
}

std::uint64_t Random::next() {
    ++draws_;
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float Random::value() {
    constexpr std::uint32_t kMax = (1u << 24) - 1;
    // The top 24 bits fit a float exactly; 16777215 / 16777215 gives 1.
    return static_cast<float>(static_cast<std::uint32_t>(next() >> 40)) / static_cast<float>(kMax);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int Random::range(int min, int maxExclusive) {
    // An empty range takes no draw, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    // Widened first because the full int range spans 4294967295, which overflows int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

}  // namespace engine
