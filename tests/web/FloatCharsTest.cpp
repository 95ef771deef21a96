// The browser build's float from_chars and to_chars (emscripten's C++ library has none) against
// the desktop library's: the same text read the same way, the same shortest text written.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "../../cmake/web/include/float_chars.h"

namespace {

// Compares three things: the error code, how many characters were consumed, and the resulting
// value.
template <class T>
void expectSameReading(std::string_view text) {
    SCOPED_TRACE("'" + std::string(text) + "'");
    // from_chars leaves its output alone when it fails, so both start from the same value and a
    // failed reading that still writes to `ours` shows up below.
    T ours = 7, theirs = 7;
    const auto mine = float_chars::fromChars(text.data(), text.data() + text.size(), ours);
    const auto library = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(mine.ec, library.ec);
    EXPECT_EQ(mine.ptr - text.data(), library.ptr - text.data());
    // NaN equals nothing, itself included, so it is checked by kind. Other values are compared by
    // bits, because == would take -0 for 0; widening a float to double is exact and hides no
    // difference.
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(ours));
    else
        EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(ours)),
                  std::bit_cast<std::uint64_t>(static_cast<double>(theirs)));
}

template <class T>
void expectSameWriting(T value) {
    char mine[64], library[64];
    const auto a = float_chars::toChars(mine, mine + sizeof mine, value);
    const auto b = std::to_chars(library, library + sizeof library, value);
    // Stops here if the library itself failed, as its buffer would then hold no text to compare
    // with. The strings are built from pointer pairs because to_chars writes no terminating null.
    ASSERT_EQ(b.ec, std::errc());
    EXPECT_EQ(std::string(mine, a.ptr), std::string(library, b.ptr)) << value;
}

TEST(FloatChars, ReadsWhatTheLibraryReadsAndStopsWhereItStops) {
    // The library supplies the expected results, so a new case needs only its text. "1e" should
    // give 1 and stop before the e, "0x10" should give 0 and stop at the x, and "+1" and " 1"
    // should be refused.
    for (const char* text : {"0",
                             "-0",
                             "1.5",
                             ".5",
                             "5.",
                             "-2.25e-3",
                             "1e3",
                             "1E+3",
                             "1e",
                             "1e+",
                             "1.5e-x",
                             "+1",
                             " 1",
                             "0x10",
                             "inf",
                             "-Infinity",
                             "INFINITE",
                             "nan",
                             "-nan(123)",
                             "nan(",
                             "1e39",
                             "1e-50",
                             "3.4028235e38",
                             "1.17549435e-38",
                             "1.4e-45",
                             "123456789012345678901234567890",
                             "0.000000000000000000001",
                             "abc",
                             "",
                             "-",
                             ".",
                             "-.e1",
                             "12abc",
                             "1.2.3",
                             "00012",
                             "1e400",
                             "2.2250738585072014e-308"}) {
        // Both types are needed because the range differs: "1e39" is too large for a float but an
        // ordinary double.
        expectSameReading<float>(text);
        expectSameReading<double>(text);
    }
}

// The listed values include both zeros, infinities and the ends of the range. The closing sweep
// takes 136 positive floats, from bit pattern 1, the smallest subnormal, to below 0x7f800000,
// which is infinity.
TEST(FloatChars, WritesTheLibrarysShortestText) {
    for (const float value : {0.f, -0.f, 0.1f, 1.f, 100.f, 1e20f, 1.5e-7f, 123456.7f, 3.4028235e38f, 1.4e-45f,
                              -2.5f, 1e7f, 1e8f, 0.3f, 16777216.f, INFINITY, -INFINITY})
        expectSameWriting(value);
    for (const double value : {0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 0.1 + 0.2, 1e15, 1e16, 1e17})
        expectSameWriting(value);
    // A spread of bit patterns over the whole range of finite floats.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x00f0f0f1u)
        expectSameWriting(std::bit_cast<float>(bits));
}

TEST(FloatChars, SaysWhenTheTextDoesNotFit) {
    char small[3];
    // The shortest text, "0.125", takes five characters and the buffer has three. As with
    // std::to_chars, the error comes with a pointer to the end of the buffer.
    const auto r = float_chars::toChars(small, small + sizeof small, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

}  // namespace
