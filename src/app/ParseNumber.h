#pragma once
#include <charconv>
#include <string_view>

namespace app {

// The whole of `text` as a number of type T: no blanks, no '+', nothing after the number.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace app
