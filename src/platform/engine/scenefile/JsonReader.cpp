/*
 * Checks and converts the entries of one JSON object while keeping track of which keys have been
 * used. The constructor notes all keys as unread, the typed reads go through raw(), which strikes
 * the key off, and done() fails if one is left, so it belongs after the last read. An absent
 * optional key gives the fallback unchecked, while a value of the wrong kind fails at its own
 * place.
 */
#include "platform/engine/scenefile/JsonReader.h"

namespace engine {

JsonReader::JsonReader(const Json& value, JsonPlace place) : value_(value), place_(std::move(place)) {
    if (!value_.is_object()) place_.fail("expected an object, found " + describeJson(value_));
    for (const auto& [key, ignored] : value_.items()) (void)ignored, unread_.insert(key);
}

const Json& JsonReader::raw(const char* key) {
    unread_.erase(key);
    return value_.at(key);
}

std::string JsonReader::text(const char* key, std::optional<std::string> fallback) {
    if (!has(key)) {
        if (fallback) return *fallback;
        place_.fail(std::string("missing \"") + key + "\"");
    }
    const Json& v = raw(key);
    if (!v.is_string() || v.get<std::string>().empty())
        at(key).fail("expected a name, found " + describeJson(v));
    return v.get<std::string>();
}

float JsonReader::number(const char* key, float fallback, float low, float high) {
    if (!has(key)) return fallback;
    const Json& v = raw(key);
    if (!v.is_number()) at(key).fail("expected a number, found " + describeJson(v));
    const double d = v.get<double>();
    // Both ends are allowed. The test uses the double, before narrowing, so rounding to float
    // cannot bring an out-of-range number back in.
    if (d < low || d > high)
        at(key).fail("expected " + std::to_string(low) + " to " + std::to_string(high) + ", found " +
                     describeJson(v));
    return static_cast<float>(d);
}

int JsonReader::integer(const char* key, int fallback, int low, int high) {
    const float f =
        number(key, static_cast<float>(fallback), static_cast<float>(low), static_cast<float>(high));
    // The fallback needs no such test, hence has(). A value written as 3.0 is stored as floating
    // point and fails here, while 3 passes.
    if (has(key) && !value_.at(key).is_number_integer()) at(key).fail("expected a whole number");
    return static_cast<int>(f);
}

bool JsonReader::flag(const char* key, bool fallback) {
    if (!has(key)) return fallback;
    const Json& v = raw(key);
    if (!v.is_boolean()) at(key).fail("expected true or false, found " + describeJson(v));
    return v.get<bool>();
}

std::vector<float> JsonReader::numbers(const Json& v, const JsonPlace& place, std::size_t count) const {
    // The length is settled before an entry is read, which lets the callers index the result up to
    // count - 1 without a check.
    if (!v.is_array() || v.size() != count)
        place.fail("expected " + std::to_string(count) + " numbers, found " + describeJson(v));
    std::vector<float> out;
    for (const Json& n : v) {
        if (!n.is_number()) place.fail("expected " + std::to_string(count) + " numbers");
        out.push_back(n.get<float>());
    }
    return out;
}

Vec3 JsonReader::vec3(const char* key, Vec3 fallback) {
    if (!has(key)) return fallback;
    const auto n = numbers(raw(key), at(key), 3);
    return {n[0], n[1], n[2]};
}

Vec2 JsonReader::vec2(const char* key, Vec2 fallback) {
    if (!has(key)) return fallback;
    const auto n = numbers(raw(key), at(key), 2);
    return {n[0], n[1]};
}

Color JsonReader::color(const char* key) {
    const auto n = numbers(raw(key), at(key), 4);
    return {n[0], n[1], n[2], n[3]};
}

void JsonReader::done() const {
    // The set is sorted, so of several unread keys the first in sort order is reported, not the
    // first in the file.
    if (!unread_.empty()) place_.key(*unread_.begin()).fail("not a key of this object");
}

}  // namespace engine
