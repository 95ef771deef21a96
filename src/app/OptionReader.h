#pragma once
// Reads a command line one option at a time, as `--name value` or `--name=value`, and words what
// is wrong alike for every option: "--name needs WHAT IT NEEDS, not 'WHAT WAS GIVEN'". The first
// problem is the one reported; reading stops there. An option given twice is a problem too.
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ParseNumber.h"

namespace app {

// The values a number option takes. NaN is in no range, and neither is infinity: the most a range
// reaches is the largest finite value of its type.
template <class T>
struct Range {
    T least;
    T most = std::numeric_limits<T>::max();
    bool aboveLeast = false;  // `least` itself is refused

    bool holds(T value) const { return (aboveLeast ? value > least : value >= least) && value <= most; }
};

template <class T>
constexpr Range<T> between(T least, T most) {
    return {least, most};
}
template <class T>
constexpr Range<T> atLeast(T least) {
    return {least};
}
template <class T>
constexpr Range<T> above(T least) {
    return {least, std::numeric_limits<T>::max(), true};
}

class OptionReader {
  public:
    // `args` without the program name.
    explicit OptionReader(std::span<const char* const> args) : args_(args) {}

    // Steps to the next argument: false at the end, or once something is wrong.
    bool next();
    // The argument, up to the '=' of a `--name=value`.
    std::string_view option() const { return option_; }
    bool is(std::string_view option) const { return option_ == option; }

    // A switch: true, or false (and the error) when it was given a value.
    bool flag();
    // The option's value: what follows its '=', else the next argument.
    std::optional<std::string_view> value();
    std::optional<std::string_view> nonEmptyValue();
    // A number of the target's type within `range`, into `target`; `needs` words what it takes.
    // The range's type must be the target's, so a value is never cut to a narrower type.
    template <class T>
    bool number(T& target, Range<T> range, std::string_view needs);
    template <class T>
    bool number(std::optional<T>& target, Range<T> range, std::string_view needs);

    // "OPTION needs NEEDS, not 'GIVEN'".
    void refuse(std::string_view given, std::string_view needs);
    void fail(std::string why);
    const std::string& error() const { return error_; }

  private:
    template <class T>
    std::optional<T> read(Range<T> range, std::string_view needs);

    std::span<const char* const> args_;
    std::size_t next_ = 0;
    std::string_view option_;
    std::optional<std::string_view> inlineValue_;
    std::vector<std::string_view> given_;  // the options read so far
    std::string error_;
};

template <class T>
std::optional<T> OptionReader::read(Range<T> range, std::string_view needs) {
    const std::optional<std::string_view> given = value();
    if (!given) return std::nullopt;
    T n{};
    if (parseNumber(*given, n) && range.holds(n)) return n;
    refuse(*given, needs);
    return std::nullopt;
}

template <class T>
bool OptionReader::number(T& target, Range<T> range, std::string_view needs) {
    const std::optional<T> n = read(range, needs);
    if (n) target = *n;
    return n.has_value();
}

template <class T>
bool OptionReader::number(std::optional<T>& target, Range<T> range, std::string_view needs) {
    const std::optional<T> n = read(range, needs);
    if (n) target = n;
    return n.has_value();
}

}  // namespace app
