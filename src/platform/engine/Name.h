#pragma once
// A Name is a string hashed once, so that sequences and scheduled calls can be
// started, stopped and queried by name without string compares in per-frame code.
#include <cstdint>
#include <string_view>

namespace engine {

class Name {
  public:
    constexpr Name() = default;
    constexpr Name(std::string_view text) : hash_(hashOf(text)) {}      // NOLINT: implicit by design
    constexpr Name(const char* text) : Name(std::string_view(text)) {}  // NOLINT

    constexpr std::uint64_t hash() const { return hash_; }
    constexpr bool empty() const { return hash_ == 0; }
    friend constexpr bool operator==(Name a, Name b) { return a.hash_ == b.hash_; }

    // 64-bit FNV-1a; 0 is kept for "no name".
    static constexpr std::uint64_t hashOf(std::string_view text) {
        if (text.empty()) return 0;
        std::uint64_t h = 14695981039346656037ull;
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h == 0 ? 1 : h;
    }

  private:
    std::uint64_t hash_ = 0;
};

}  // namespace engine
