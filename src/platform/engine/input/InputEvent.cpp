/*
 * Translates between keys and their text names through one table indexed by the enum's value, so
 * the table must keep the enum's order. keyName() indexes it directly, while keyNamed() searches
 * it in sequence, ignoring case.
 */
#include "platform/engine/input/InputEvent.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Space", "Enter", "Escape", "Backspace", "Tab", "Backquote",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value past the table, such as Key::Count, reads as "Unknown".
    return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

std::optional<Key> keyNamed(std::string_view name) {
    // Starts at 1, so the text "Unknown" gives no key instead of Key::Unknown.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (sameLetters(kKeyNames[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
