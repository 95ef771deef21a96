/*
 * Parses whole JSON documents, turning parse failures into DataError, and formats floats and short
 * value descriptions. parseJsonText runs checkLimits over the raw text first, then gives the same
 * text to the parser and splits the parser's message into place and reason.
 */
#include "platform/engine/scenefile/Json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

struct TextPosition {
    std::size_t line = 1, column = 1;
};

TextPosition positionOf(std::string_view text, std::size_t offset) {
    TextPosition at;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

[[noreturn]] void failAt(std::string_view text, std::size_t offset, std::string reason) {
    const TextPosition at = positionOf(text, offset);
    throw DataError("line " + std::to_string(at.line) + ", column " + std::to_string(at.column),
                    std::move(reason));
}

bool startsNumber(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}
// Deliberately loose: a run such as "1-2" is taken as one number here, and the parser rejects it
// later.
bool inNumber(char c) {
    return startsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// What the parser would throw on without a place: nesting too deep for the readers, and numbers
// too large for a double. Strings are skipped whole; everything else is left to the parser.
void checkLimits(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                failAt(text, i, "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        } else if (c == ']' || c == '}') {
            // Unmatched closers can push this below zero; the parser refuses such text afterwards.
            --depth;
        } else if (startsNumber(c)) {
            std::size_t end = i;
            while (end < text.size() && inNumber(text[end])) ++end;
            // Copied because strtod needs a terminated string, which a view does not give.
            const std::string number(text.substr(i, end - i));
            errno = 0;
            const double value = std::strtod(number.c_str(), nullptr);
            // ERANGE can also mean underflow, so the infinity test lets 1e-400 pass while 1e400
            // fails.
            if (errno == ERANGE && std::isinf(value))
                failAt(text, i, "number " + (number.size() > 40 ? number.substr(0, 37) + "..." : number) +
                                    " is beyond the range of a double");
            // Stops on the number's last character, because the loop's own ++i moves past it.
            i = end - 1;
        }
    }
}

}  // namespace

Json parseJsonText(std::string_view text) {
    checkLimits(text);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: reason"
        std::string what = e.what();
        if (const auto at = what.find("parse error at "); at != std::string::npos) {
            what = what.substr(at + 15);
            if (const auto colon = what.find(": "); colon != std::string::npos)
                throw DataError(what.substr(0, colon), what.substr(colon + 2));
        } else if (const auto bracket = what.find("] "); bracket != std::string::npos) {
            // A message without a position loses only its bracketed prefix and is thrown with an
            // empty place.
            what = what.substr(bracket + 2);
        }
        throw DataError("", what);
    } catch (const Json::exception& e) {
        // Anything else the parser refuses; the checks above leave no known case.
        throw DataError("", e.what());
    }
}

Json jsonOfFloat(float value) {
    char buffer[32];
    // Without a precision, to_chars gives the shortest digits that restore the float. Reading them
    // as a double gives the double nearest to that decimal, so 0.1f is stored as 0.1.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

std::string describeJson(const Json& value) {
    std::string text = value.dump();
    // Up to 40 bytes stay whole; longer text becomes 37 bytes plus the dots, again 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean " + text;
        case Json::value_t::string:
            return "string " + text;
        case Json::value_t::array:
            return "list " + text;
        case Json::value_t::object:
            return "object " + text;
        // Signed, unsigned and floating numbers are separate kinds and land here together.
        default:
            return "number " + text;
    }
}

}  // namespace engine
