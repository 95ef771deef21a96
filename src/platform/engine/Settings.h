#pragma once
// Settings: the few configuration values that are not part of any scene (web addresses, service
// identifiers). Each one is declared once in code as a Setting<T> with its key, default and
// meaning; a JSON file beside the assets may override them:
//
//   { "privacyPolicyUrl": "https://...", "ads": { "appId": "...", "isTest": true } }
//
// Nested objects name keys with dots ("ads.isTest"). Values are booleans, integers, numbers or
// strings. Reading a setting never fails: a missing file, a file that is not JSON, an unknown key
// or a value of the wrong type keeps the default, and everything but the missing file is reported
// to the log with the file, the place and why, so a typo never goes unnoticed.
//
// The settings travel with the engine as a system (`engine.system<Settings>()`); `of(engine)`
// gives the defaults when none were loaded (tests, tools).
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/System.h"

namespace engine {

class Engine;
class Log;

enum class SettingType { Bool, Int, Float, String };

// A setting's declaration: `T` is bool, int, float or std::string_view (for text).
template <class T>
struct Setting {
    std::string_view key;  // dotted path inside the file, "ads.appId"
    T defaultValue;
    std::string_view meaning;
};

// What the loader checks a file against: every declared key with its type.
struct SettingInfo {
    std::string_view key;
    SettingType type;

    template <class T>
    constexpr SettingInfo(const Setting<T>& s) : key(s.key), type(typeOf<T>()) {}  // NOLINT: implicit

  private:
    template <class T>
    static constexpr SettingType typeOf() {
        if constexpr (std::is_same_v<T, bool>)
            return SettingType::Bool;
        else if constexpr (std::is_same_v<T, int>)
            return SettingType::Int;
        else if constexpr (std::is_same_v<T, float>)
            return SettingType::Float;
        else {
            static_assert(std::is_same_v<T, std::string_view>, "a setting is bool, int, float or text");
            return SettingType::String;
        }
    }
};

class Settings : public System {
  public:
    // Reads `file` against the declared settings. A missing file is not an error (every default
    // holds). Returns the problems found, each also written to `log` when given; the values that
    // were good are kept, the others keep their defaults.
    std::vector<std::string> loadFile(const std::filesystem::path& file,
                                      std::span<const SettingInfo> declared, Log* log);
    // The same for text already read; `source` names it in messages.
    std::vector<std::string> loadText(std::string_view text, std::string_view source,
                                      std::span<const SettingInfo> declared, Log* log);

    bool get(const Setting<bool>& s) const;
    int get(const Setting<int>& s) const;
    float get(const Setting<float>& s) const;
    std::string get(const Setting<std::string_view>& s) const;

    // The running engine's settings, or the defaults when none were added to it.
    static const Settings& of(const Engine& engine);

  private:
    using Value = std::variant<bool, int, float, std::string>;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
