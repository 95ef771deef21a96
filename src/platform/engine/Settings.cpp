/*
 * Turns a JSON settings text into typed values, checked against a list of declared settings, and
 * answers typed reads. loadFile passes the file's text to loadText, which parses it, flattens
 * nested objects into dotted keys and stores the values that convert to their declared type. A
 * value that fails is reported and left out of the map, so a later read finds nothing there and
 * falls back to the default in the declaration. Loading has to come before the reads that should
 * see the file's values.
 */
#include "platform/engine/Settings.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {
namespace {

// The wording completes the report "should be ..., found ...", so each text must read as a noun
// phrase. The last return covers a value outside the enum.
const char* typeName(SettingType type) {
    switch (type) {
        case SettingType::Bool:
            return "true or false";
        case SettingType::Int:
            return "a whole number";
        case SettingType::Float:
            return "a number";
        case SettingType::String:
            return "a text";
    }
    return "?";
}

// Linear search where the first match wins. The result points into the caller's span and is valid
// only as long as that array is.
const SettingInfo* findDeclared(std::span<const SettingInfo> declared, std::string_view key) {
    for (const auto& d : declared)
        if (d.key == key) return &d;
    return nullptr;
}

// The file's value as the declared type, or nothing when it is of another kind.
template <class Value>
bool convert(const Json& json, SettingType type, Value& out) {
    // Kinds are not coerced: 1 is refused for a bool and "5" for an int. `out` is written only on
    // success.
    switch (type) {
        case SettingType::Bool:
            if (!json.is_boolean()) return false;
            out = json.get<bool>();
            return true;
        case SettingType::Int:
            // Unsigned values above the long long range would read back negative.
            if (json.is_number_unsigned() && json.get<unsigned long long>() > std::numeric_limits<int>::max())
                return false;
            // A number held as floating point fails is_number_integer, so 3.0 is refused although
            // its value is whole.
            if (json.is_number_integer() && json.get<long long>() >= std::numeric_limits<int>::min() &&
                json.get<long long>() <= std::numeric_limits<int>::max()) {
                // The range check keeps the cast lossless, and the cast makes the variant hold an
                // int, the type valueOr asks for.
                out = static_cast<int>(json.get<long long>());
                return true;
            }
            return false;
        case SettingType::Float:
            // A double beyond the float range would read back as infinity.
            if (!json.is_number() || std::fabs(json.get<double>()) > std::numeric_limits<float>::max())
                return false;
            // is_number also accepts integers, so 2 in the file is stored as 2.0f.
            out = json.get<float>();
            return true;
        case SettingType::String:
            if (!json.is_string()) return false;
            out = json.get<std::string>();
            return true;
    }
    return false;
}

// The stored value, or the default when the file did not set it (or set it under another type
// than the declaration read here claims).
template <class T, class Map>
T valueOr(const Map& values, std::string_view key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    // get_if gives null when the variant holds another type, so a mismatched declaration reads its
    // own default instead of throwing.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
}

}  // namespace

std::vector<std::string> Settings::loadFile(const std::filesystem::path& file,
                                            std::span<const SettingInfo> declared, Log* log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Checked only after opening failed, to tell a missing file, which is silent, from one
        // that exists but cannot be read.
        if (!std::filesystem::exists(file)) return {};  // no file: every default holds
        std::vector<std::string> problems{file.string() + ": cannot be read; using the default settings"};
        if (log) log->write(problems.front());
        return problems;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str(), file.string(), declared, log);
}

std::vector<std::string> Settings::loadText(std::string_view text, std::string_view source,
                                            std::span<const SettingInfo> declared, Log* log) {
    std::vector<std::string> problems;
    auto report = [&](std::string message) {
        // Logging comes first because the next line moves the message away.
        if (log) log->write(message);
        problems.push_back(std::move(message));
    };
    const std::string where(source);

    Json root;
    try {
        root = parseJsonText(text);
    } catch (const DataError& e) {
        report(where + ": " + e.what() + "; using the default settings");
        // Returning here leaves values_ as it was, including values from an earlier load.
        return problems;
    }
    if (!root.is_object()) {
        report(where + ": the settings must be a JSON object; using the default settings");
        return problems;
    }

    // A value is stored only once it has the declared type, so a bad one never hides the default.
    auto walk = [&](auto& self, const Json& json, const std::string& prefix) -> void {
        // The lambda receives itself as `self` to recurse. For {"ads": {"isTest": true}} the first
        // level builds the key "ads", finds an object and descends with that prefix, which gives
        // "ads.isTest".
        for (const auto& [name, value] : json.items()) {
            const std::string key = prefix.empty() ? name : prefix + "." + name;
            // Objects are opened before any lookup, so an undeclared group is reported through its
            // members, not by its own name.
            if (value.is_object()) {
                self(self, value, key);
                continue;
            }
            const SettingInfo* info = findDeclared(declared, key);
            if (!info) {
                report(where + ": '" + key + "' is not a setting of this game; ignored");
                continue;
            }
            Value parsed;
            if (!convert(value, info->type, parsed)) {
                report(where + ": '" + key + "' should be " + typeName(info->type) + ", found " +
                       value.dump() + "; keeping the default");
                continue;
            }
            // Overwrites key by key, so a second load replaces the keys it sets and keeps the
            // others.
            values_[key] = std::move(parsed);
        }
    };
    walk(walk, root, "");
    return problems;
}

bool Settings::get(const Setting<bool>& s) const {
    return valueOr<bool>(values_, s.key, s.defaultValue);
}

int Settings::get(const Setting<int>& s) const {
    return valueOr<int>(values_, s.key, s.defaultValue);
}

float Settings::get(const Setting<float>& s) const {
    return valueOr<float>(values_, s.key, s.defaultValue);
}

// The default is a string_view but the map holds std::string, so the text is returned as an owned
// copy.
std::string Settings::get(const Setting<std::string_view>& s) const {
    return valueOr<std::string>(values_, s.key, std::string(s.defaultValue));
}

const Settings& Settings::of(const Engine& engine) {
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid. Its map is empty, so every read gives the declared default.
    static const Settings defaults;
    const Settings* loaded = engine.system<Settings>();
    return loaded ? *loaded : defaults;
}

}  // namespace engine
