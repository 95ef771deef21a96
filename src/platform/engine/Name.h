#pragma once
// A Name is a string hashed once, so that sequences and scheduled calls can be
// started, stopped and queried by name without string compares in per-frame code.
// It keeps its text for messages ("sequence 'AttackTarget' of AI ... threw"):
// a literal's text where it is, any other text in the process-wide table of names.
#include <cstdint>
#include <string_view>

#include "platform/engine/Hash.h"

namespace engine {

class Name {
  public:
    constexpr Name() = default;
    // `text` must outlive the name: a literal, as in startSequence("AttackTarget", ...).
    constexpr Name(const char* text) : hash_(hashOf(text)), text_(text) {}  // NOLINT: implicit by design
    // Text of any lifetime (read from a file, built at run time): kept in the table.
    Name(std::string_view text);  // NOLINT: implicit by design

    constexpr std::uint64_t hash() const { return hash_; }
    constexpr bool empty() const { return hash_ == 0; }
    constexpr std::string_view text() const { return text_; }
    friend constexpr bool operator==(Name a, Name b) { return a.hash_ == b.hash_; }

    // The text's Fnv1a; 0 is kept for "no name".
    static constexpr std::uint64_t hashOf(std::string_view text) {
        if (text.empty()) return 0;
        const std::uint64_t h = Fnv1a().add(text).value();
        return h == 0 ? 1 : h;
    }

  private:
    std::uint64_t hash_ = 0;
    std::string_view text_;
};

}  // namespace engine
