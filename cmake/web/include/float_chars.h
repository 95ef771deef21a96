// Floating-point from_chars and to_chars as the C++ library defines them (the plain forms: the
// general format when reading, the shortest text that reads back as the same value when
// writing), built on the C library's correctly rounded strtod and printf. The <charconv> beside
// this file hands them to std for emscripten's library, which converts whole numbers only.
#pragma once
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace float_chars {

struct FromResult {
    const char* ptr;
    std::errc ec;
};
struct ToResult {
    char* ptr;
    std::errc ec;
};

namespace detail {

inline bool startsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T>
T readText(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

}  // namespace detail

// [first, last) from its start: an optional '-', then "inf", "infinity", "nan", "nan(...)" in
// any case, or decimal digits with an optional point and exponent; no blanks, no '+', no hex.
// A value beyond the type's range is result_out_of_range and leaves `value` alone.
template <class T>
FromResult fromChars(const char* first, const char* last, T& value) {
    static_assert(std::is_floating_point_v<T>);
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (detail::startsWithWord(p, last, "inf")) {
        p += detail::startsWithWord(p, last, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, {}};
    }
    if (detail::startsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (detail::isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {p, {}};
    }
    std::size_t digits = 0;
    for (; p != last && detail::isDigit(*p); ++p) ++digits;
    if (p != last && *p == '.')
        for (++p; p != last && detail::isDigit(*p); ++p) ++digits;
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && detail::isDigit(*q)) {
            while (q != last && detail::isDigit(*q)) ++q;
            p = q;
        }
    }
    const std::string text(first, p);
    errno = 0;
    const T read = detail::readText<T>(text.c_str(), nullptr);
    // strtod says ERANGE for results that overflow and for those that lose precision as
    // subnormals; only a result of zero or infinity from digits that were not is out of range.
    if (errno == ERANGE && (read == 0 || std::isinf(read))) {
        bool allZero = true;
        for (const char c : text) {
            if (c == 'e' || c == 'E') break;
            if (c >= '1' && c <= '9') allZero = false;
        }
        if (!allZero) return {p, std::errc::result_out_of_range};
    }
    value = read;
    return {p, {}};
}

// The shortest text that fromChars reads back as `value`: plain ("0.1", "250") or scientific
// ("1e+20", "1.5e-07"), whichever is shorter, plain on a tie.
template <class T>
ToResult toChars(char* first, char* last, T value) {
    static_assert(std::is_floating_point_v<T>);
    std::string out;
    if (std::signbit(value)) out += '-';
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += "inf";
    } else if (value == 0) {
        out += '0';
    } else {
        char scientific[64];
        const int maxDigits = std::numeric_limits<T>::max_digits10;
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                          static_cast<double>(std::fabs(value)));
            if (detail::readText<T>(scientific, nullptr) == std::fabs(value)) break;
        }
        // "d.ddde+XX": the significant digits and the power of ten of the first one.
        std::string significant;
        const char* p = scientific;
        for (; *p && *p != 'e'; ++p)
            if (detail::isDigit(*p)) significant += *p;
        const int exponent = std::atoi(p + 1);
        while (significant.size() > 1 && significant.back() == '0') significant.pop_back();

        std::string plain;
        const int count = static_cast<int>(significant.size());
        if (exponent >= 0) {
            if (count <= exponent + 1) {
                // A whole number written plainly keeps every digit, so they are the value's own:
                // the float 1.6816068e12 is "1681606836224", not "1681606800000".
                char whole[320];
                std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
                plain = whole;
            } else {
                plain = significant.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                        significant.substr(static_cast<std::size_t>(exponent + 1));
            }
        } else {
            plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
        }
        char power[16];
        std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        const std::string sci =
            significant.substr(0, 1) + (count > 1 ? "." + significant.substr(1) : "") + power;
        out += plain.size() <= sci.size() ? plain : sci;
    }
    if (out.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), {}};
}

}  // namespace float_chars
