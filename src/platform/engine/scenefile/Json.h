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

// A place in a document, built as the loader descends. A step only points at the place it was
// reached from and at its key, so descending costs nothing; the text ("objects[3].name") is
// built when an error needs it. A place must not outlive the places and key text it was
// reached through (stepping from a temporary place or a temporary string does not compile);
// `kept()` is a copy that owns its text, for a place stored past them.
class JsonPlace {
  public:
    JsonPlace() = default;  // the document's top
    explicit JsonPlace(std::string path) : text_(std::move(path)) {}

    JsonPlace key(std::string_view name) const& { return JsonPlace(this, name); }
    JsonPlace key(const char* name) const& { return JsonPlace(this, std::string_view(name)); }
    JsonPlace index(std::size_t i) const& { return JsonPlace(this, i); }
    JsonPlace key(std::string_view) const&& = delete;
    JsonPlace key(const char*) const&& = delete;
    JsonPlace key(std::string&&) const& = delete;
    JsonPlace index(std::size_t) const&& = delete;

    std::string path() const {
        std::string out;
        appendTo(out);
        return out;
    }
    JsonPlace kept() const { return JsonPlace(path()); }
    [[noreturn]] void fail(std::string reason) const { throw DataError(path(), std::move(reason)); }

  private:
    enum class Step { Top, Key, Index };
    JsonPlace(const JsonPlace* parent, std::string_view key) : parent_(parent), step_(Step::Key), key_(key) {}
    JsonPlace(const JsonPlace* parent, std::size_t i) : parent_(parent), step_(Step::Index), index_(i) {}

    void appendTo(std::string& out) const {
        if (parent_) parent_->appendTo(out);
        switch (step_) {
            case Step::Top:
                out += text_;
                break;
            case Step::Key:
                if (!out.empty()) out += '.';
                out += key_;
                break;
            case Step::Index:
                out += '[';
                out += std::to_string(index_);
                out += ']';
                break;
        }
    }

    const JsonPlace* parent_ = nullptr;
    Step step_ = Step::Top;
    std::string_view key_;
    std::size_t index_ = 0;
    std::string text_;  // a top place given as text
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
