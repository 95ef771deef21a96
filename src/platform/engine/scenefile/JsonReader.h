#pragma once
// One object of a data file with its place, so that every check can name where it failed: typed
// reads with ranges, lists walked entry by entry, and at the end a check that no key was left
// unread (a misspelt key would otherwise be dropped without a word). Every failure throws
// DataError with the place; the file's reader prefixes the file name.
//
//   JsonReader r(document, JsonPlace());
//   const std::string name = r.text("name");
//   const float delay = r.number("delay", 3, 0, 600);
//   r.each("spawners", [&](const Json& v, const JsonPlace& at) { ... });
//   r.done();
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {

class JsonReader {
  public:
    // `value` must be an object; the reader keeps references to it and to nothing else.
    JsonReader(const Json& value, JsonPlace place);
    JsonReader(Json&& value, JsonPlace place) = delete;

    bool has(const char* key) const { return value_.contains(key); }
    JsonPlace at(const char* key) const { return place_.key(key); }
    // The value under `key`, marked as read.
    const Json& raw(const char* key);

    // A non-empty string; `fallback` when absent, else the key is required.
    std::string text(const char* key, std::optional<std::string> fallback = {});
    // A number from `low` to `high`.
    float number(const char* key, float fallback, float low, float high);
    int integer(const char* key, int fallback, int low, int high);
    bool flag(const char* key, bool fallback = false);
    std::vector<float> numbers(const Json& v, const JsonPlace& place, std::size_t count) const;
    Vec3 vec3(const char* key, Vec3 fallback);
    Vec2 vec2(const char* key, Vec2 fallback);
    Color color(const char* key);
    // The array under `key` (may be absent: empty), each entry with its place.
    template <class F>
    void each(const char* key, F&& f) {
        if (!has(key)) return;
        const Json& v = raw(key);
        const JsonPlace list = at(key);
        if (!v.is_array()) list.fail("expected a list, found " + describeJson(v));
        for (std::size_t i = 0; i < v.size(); ++i) f(v[i], list.index(i));
    }
    // Fails for a key no read took.
    void done() const;
    const JsonPlace& place() const { return place_; }

  private:
    const Json& value_;
    JsonPlace place_;
    std::set<std::string> unread_;
};

}  // namespace engine
