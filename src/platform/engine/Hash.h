#pragma once
// 64-bit FNV-1a, the one hash of the game: the same bytes give the same number on every
// platform, standard library and run (std::hash promises none of these), so what it makes may be
// saved and compared later. Names hash with it, saved rows carry a checksum made with it, replays
// compare digests made with it and an NPC's voice is drawn from it; a change to how bytes go in
// changes all of those, so the published test values pin it.
//
//   const std::uint64_t h = engine::Fnv1a().add(object.path()).add(position.x).value();
//
// Text goes in as its bytes, without its length: to hash several texts in a row, add each
// length before it. A number goes in as its bytes in memory (this machine's byte order), bit for
// bit, so 0.0 and -0.0 differ. Not for secrets: two inputs with one hash are easy to make.
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace engine {

class Fnv1a {
  public:
    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    constexpr Fnv1a& add(std::string_view text) {
        for (const char c : text) addByte(static_cast<unsigned char>(c));
        return *this;
    }
    // Numbers only: a pointer or a string object would hash an address, which differs from run
    // to run (text goes through the overload above).
    template <class T>
        requires std::is_arithmetic_v<T>
    constexpr Fnv1a& add(T number) {
        for (const unsigned char b : std::bit_cast<std::array<unsigned char, sizeof(T)>>(number)) addByte(b);
        return *this;
    }
    constexpr std::uint64_t value() const { return hash_; }

  private:
    constexpr void addByte(unsigned char b) { hash_ = (hash_ ^ b) * kPrime; }

    std::uint64_t hash_ = kOffsetBasis;
};

}  // namespace engine
