#pragma once
// The one seeded generator behind every random draw of the game, so that a run
// with the same seed repeats exactly. xoshiro256** seeded through splitmix64:
// the same sequence on every platform and standard library.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Draws taken since the last reseed: two runs that drew a different number of times have
    // gone different ways (a replay names the stream when they do).
    std::uint64_t draws() const { return draws_; }

    std::uint64_t next();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform integer in [min, maxExclusive); returns min when the range is empty.
    int range(int min, int maxExclusive);

  private:
    std::uint64_t seed_ = 0;
    std::uint64_t draws_ = 0;
    std::uint64_t s_[4] = {};
};

}  // namespace engine
