#pragma once
// The JSON flavour of scene files (keys keep their written order) and the error
// that names a place inside a document.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Bad data at `place` ("objects[3].components[0].fields.Levels[2]"). The scene
// loader prefixes the file name; the console prefixes the command.
class DataError : public std::runtime_error {
  public:
    DataError(std::string place, std::string reason)
        : std::runtime_error(place.empty() ? reason : place + ": " + reason),
          place_(std::move(place)),
          reason_(std::move(reason)) {}
    const std::string& place() const { return place_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string place_, reason_;
};

// A place in a document, built as the loader descends.
class JsonPlace {
  public:
    JsonPlace() = default;
    explicit JsonPlace(std::string path) : path_(std::move(path)) {}

    JsonPlace key(std::string_view name) const {
        return JsonPlace(path_.empty() ? std::string(name) : path_ + "." + std::string(name));
    }
    JsonPlace index(std::size_t i) const { return JsonPlace(path_ + "[" + std::to_string(i) + "]"); }
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(std::string reason) const { throw DataError(path_, std::move(reason)); }

  private:
    std::string path_;
};

// How deeply arrays and objects may nest in a document. The readers walk documents
// recursively, so a limit keeps a hostile file from exhausting the stack; the game's own scenes
// nest about 15 deep.
inline constexpr int kMaxJsonDepth = 100;

// Parses a whole document. Every failure throws DataError with the place "line L, column C":
// bad syntax, a number beyond the range of a double, nesting deeper than kMaxJsonDepth. The
// limits are checked in one pass over the text before the parser sees it.
Json parseJsonText(std::string_view text);

// A float as the shortest decimal that reads back to the same float, so written
// files say 0.1 rather than 0.10000000149011612.
Json jsonOfFloat(float value);
// A short description of a value for error messages: `string "abc"`, `number 3.5`.
std::string describeJson(const Json& value);

}  // namespace engine
