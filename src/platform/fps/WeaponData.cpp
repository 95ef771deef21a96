/*
 * Reads the guns' numbers from JSON into a WeaponTable and hands them out by index. fromFile loads
 * the text and fromText checks the outer object, then readGun matches each key against the field
 * tables and passes its value to a reader that checks type and range. A JsonPlace travels along so
 * that an error can say where it happened. One bad value rejects the whole file, while a missing
 * field keeps its default. weaponStats is the lookup for a running game and falls back to
 * defaults.
 */
#include "platform/fps/WeaponData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/scenefile/Json.h"

namespace fps {
namespace {

using engine::Json;
using engine::JsonPlace;

// How each field of a gun reads: its name, its place in WeaponStats and its smallest value.
struct FloatField {
    std::string_view name;
    float WeaponStats::*member;
    float least;
    bool above;  // the value must be strictly above `least`
};
struct IntField {
    std::string_view name;
    int WeaponStats::*member;
    int least;
};
struct FlagField {
    std::string_view name;
    bool WeaponStats::*member;
};

// A float field is read only if it has a row here; readGun refuses keys it does not know. fireRate
// must be above 0 because the weapon controller divides by it.
constexpr FloatField kFloats[] = {
    {"damage", &WeaponStats::damage, 0, false},
    {"fireRate", &WeaponStats::fireRate, 0, true},
    {"burstInterval", &WeaponStats::burstInterval, 0, false},
    {"reloadTime", &WeaponStats::reloadTime, 0, false},
    {"hipSpread", &WeaponStats::hipSpread, 0, false},
    {"aimSpread", &WeaponStats::aimSpread, 0, false},
    {"spreadPerShot", &WeaponStats::spreadPerShot, 0, false},
    {"maxBloom", &WeaponStats::maxBloom, 0, false},
    {"spreadRecovery", &WeaponStats::spreadRecovery, 0, false},
    {"recoilPitch", &WeaponStats::recoilPitch, 0, false},
    {"recoilYaw", &WeaponStats::recoilYaw, 0, false},
    {"range", &WeaponStats::range, 0, true},
    {"zoomFov", &WeaponStats::zoomFov, 0, true},
    {"readyTime", &WeaponStats::readyTime, 0, false},
    {"meleeSwingDelay", &WeaponStats::meleeSwingDelay, 0, false},
};
// At least 1 for burstCount, clipSize and pellets: with 0, a gun could not start a burst, hold a
// round or cast a ray.
constexpr IntField kInts[] = {
    {"burstCount", &WeaponStats::burstCount, 1},
    {"clipSize", &WeaponStats::clipSize, 1},
    {"reserveAmmo", &WeaponStats::reserveAmmo, 0},
    {"pellets", &WeaponStats::pellets, 1},
    {"price", &WeaponStats::price, 0},
};
constexpr FlagField kFlags[] = {
    {"automatic", &WeaponStats::automatic},
    {"silenced", &WeaponStats::silenced},
    {"scoped", &WeaponStats::scoped},
    {"fpWhenZoomed", &WeaponStats::fpWhenZoomed},
};

// Stream output keeps messages short: 0 prints as 0, where std::to_string of a double gives
// 0.000000.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

float readFloat(const Json& value, const JsonPlace& at, float least, bool above) {
    if (!value.is_number()) at.fail("expected a number, found " + engine::describeJson(value));
    const double v = value.get<double>();
    // Checked as a double, before the cast: 1e39 is a fine double but lies beyond the range of
    // float, where the conversion is undefined.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        at.fail("expected a number, found " + engine::describeJson(value));
    // With a least value of 0, a 0 passes for damage but fails for fireRate, whose row sets
    // `above`.
    if (above ? !(v > least) : !(v >= least))
        at.fail(std::string(above ? "expected a number above " : "expected a number of at least ") +
                number(least) + ", found " + engine::describeJson(value));
    return static_cast<float>(v);
}

int readInt(const Json& value, const JsonPlace& at, int least) {
    // Accepts 30 and also 30.0, but not 30.5.
    const bool whole = value.is_number_integer() ||
                       (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
    if (!whole) at.fail("expected a whole number, found " + engine::describeJson(value));
    const double v = value.get<double>();
    // Compared as a double, so a number too large for int is refused before the cast.
    if (v < least || v > std::numeric_limits<int>::max())
        at.fail("expected a whole number of at least " + std::to_string(least) + ", found " +
                engine::describeJson(value));
    return static_cast<int>(v);
}

struct SoundField {
    std::string_view name;
    std::string WeaponStats::*member;
};
constexpr SoundField kSounds[] = {
    {"fireSound", &WeaponStats::fireSound},
    {"reloadSound", &WeaponStats::reloadSound},
    {"emptySound", &WeaponStats::emptySound},
    {"impactSound", &WeaponStats::impactSound},
};

// A clip name is a file stem in the sounds folder; nothing in it may lead elsewhere.
std::string readClipName(const Json& value, const JsonPlace& at) {
    const auto plain = [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes; the cast prevents that.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    };
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        // An empty name passes too, as all_of is true for no characters; the weapon controller
        // then plays nothing.
        if (std::all_of(name.begin(), name.end(), plain)) return name;
    }
    // Nothing is returned after this, so the function relies on fail leaving by an exception.
    at.fail("expected a sound's clip name (letters, digits, '_' and '-'), found " +
            engine::describeJson(value));
}

// [r, g, b] or [r, g, b, a], each from 0 to 1.
engine::Color readColor(const Json& value, const JsonPlace& at) {
    const auto bad = [&] { at.fail("expected a colour [r, g, b] or [r, g, b, a] from 0 to 1, found " + engine::describeJson(value)); };
    // The size has to be settled before the loop, which writes one entry of `c` per element and
    // has room for four.
    if (!value.is_array() || value.size() < 3 || value.size() > 4) bad();
    // Alpha starts at 1, so [0.2, 0.4, 0.6] comes out opaque.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number() || !(value[i].get<double>() >= 0 && value[i].get<double>() <= 1)) bad();
        c[i] = value[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

WeaponClass readClass(const Json& value, const JsonPlace& at) {
    // The position of a name becomes the enum value, so kWeaponClassNames must list the names in
    // the order of WeaponClass.
    if (value.is_string())
        for (std::size_t i = 0; i < std::size(kWeaponClassNames); ++i)
            if (value.get<std::string>() == kWeaponClassNames[i]) return static_cast<WeaponClass>(i);
    // Lists the accepted names for the error message, so a new class shows up there by itself.
    std::string known;
    for (const std::string_view name : kWeaponClassNames) known += (known.empty() ? "" : ", ") + std::string(name);
    at.fail("expected a gun class (" + known + "), found " + engine::describeJson(value));
}

WeaponStats readGun(const Json& gun, const JsonPlace& at) {
    if (!gun.is_object()) at.fail("expected a gun (an object), found " + engine::describeJson(gun));
    WeaponStats stats;
    // Goes by the keys in the file rather than by the tables, so every key is either used or
    // refused, and a field left out keeps the value WeaponStats starts with.
    for (const auto& [key, value] : gun.items()) {
        const JsonPlace here = at.key(key);
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>().empty())
                here.fail("expected the gun's name, found " + engine::describeJson(value));
            stats.name = value.get<std::string>();
            continue;
        }
        if (key == "class") {
            stats.weaponClass = readClass(value, here);
            continue;
        }
        // emplace makes `finish` hold a colour and returns a reference to it, so one assignment
        // serves both keys.
        if (key == "cardColor" || key == "finish") {
            (key == "finish" ? stats.finish.emplace() : stats.cardColor) = readColor(value, here);
            continue;
        }
        bool known = false;
        // The comma keeps `known = true` under the same if as the read, so a key counts as known
        // only when a row matched.
        for (const FloatField& f : kFloats)
            if (f.name == key) stats.*f.member = readFloat(value, here, f.least, f.above), known = true;
        for (const IntField& f : kInts)
            if (f.name == key) stats.*f.member = readInt(value, here, f.least), known = true;
        for (const SoundField& f : kSounds)
            if (f.name == key) stats.*f.member = readClipName(value, here), known = true;
        for (const FlagField& f : kFlags)
            if (f.name == key) {
                if (!value.is_boolean()) here.fail("expected true or false, found " + engine::describeJson(value));
                stats.*f.member = value.get<bool>();
                known = true;
            }
        // Catches misspelled fields, which would otherwise leave the default in force unnoticed.
        if (!known) here.fail("no such gun field");
    }
    return stats;
}

}  // namespace

WeaponTable WeaponTable::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw WeaponDataError(path.string() + ": cannot be read");
    std::ostringstream text;
    // The whole file is read first, so text from disk and text from memory go through the same
    // parser.
    text << in.rdbuf();
    return fromText(path.string(), text.str());
}

WeaponTable WeaponTable::fromText(std::string_view fileName, std::string_view text) {
    try {
        const Json doc = engine::parseJsonText(text);
        const JsonPlace root;
        if (!doc.is_object()) root.fail("expected an object with \"guns\", found " + engine::describeJson(doc));
        // Comes before the search for "guns", so a misspelling such as "gunz" is named as an
        // unknown key rather than reported as a missing list.
        for (const auto& [key, value] : doc.items())
            if (key != "guns") root.key(key).fail("unknown key (a weapon file has only \"guns\")");
        const auto guns = doc.find("guns");
        if (guns == doc.end()) root.fail("no \"guns\" list");
        const JsonPlace list = root.key("guns");
        if (!guns->is_array()) list.fail("expected a list of guns, found " + engine::describeJson(*guns));
        if (guns->empty()) list.fail("the list has no gun");
        WeaponTable table;
        // Guns keep the order of the file, and that position is the index gun() takes; inserting
        // one in the middle shifts those after it.
        for (std::size_t i = 0; i < guns->size(); ++i) table.guns_.push_back(readGun((*guns)[i], list.index(i)));
        return table;
    } catch (const engine::DataError& e) {
        // Adds the file name, which the places inside the JSON do not carry, and turns the error
        // into the same type fromFile throws.
        throw WeaponDataError(std::string(fileName) + ": " + e.what());
    }
}

const WeaponStats* WeaponTable::gun(int index) const {
    // Negative indexes are refused before the cast to size_t, which would turn them into huge
    // ones.
    if (index < 0 || index >= static_cast<int>(guns_.size())) return nullptr;
    // Points into the table's own storage, so it must not be kept longer than the table;
    // weaponStats returns a copy.
    return &guns_[static_cast<std::size_t>(index)];
}

const WeaponLibrary* WeaponLibrary::of(const engine::Engine& engine) {
    return engine.system<WeaponLibrary>();
}

WeaponStats weaponStats(const engine::Engine& engine, int index) {
    if (const WeaponLibrary* library = WeaponLibrary::of(engine))
        if (const WeaponStats* gun = library->table().gun(index)) return *gun;
    // With no library, or an index outside the table, the caller still gets a usable gun: index 7
    // gives the default numbers under the name "Gun 7".
    WeaponStats defaults;
    defaults.name = "Gun " + std::to_string(index);
    return defaults;
}

}  // namespace fps
