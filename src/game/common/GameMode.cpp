/*
 * Turns the JSON table of game modes into checked rows, answers lookups on them, and moves the
 * saved level on after a win. Reading goes from the document to one row to its nested objects, and
 * a broken rule ends the whole load with an error that names the place, so a table is either
 * complete or not made at all. Once loaded, rows are found by number or by word, and the saved
 * mode is looked up in the table that the engine's library holds. Advancing a level touches just
 * the saved keys that the row points to.
 */
#include "game/common/GameMode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/scenefile/JsonReader.h"
#include "platform/engine/scenefile/SceneFileLoader.h"

namespace game {
namespace {

using engine::Json;
using engine::JsonPlace;
using engine::JsonReader;

constexpr int kLevelAfterWrap = 1;  // after the last level of a wrapping map, level 1 (not 0) comes
// Bounds the map entry and `wrapAfter` as well as the mode number.
constexpr int kMostModes = 1000;
constexpr double kMostSeconds = 24 * 60 * 60;

// A word for command lines and outcome lines: lower-case letters, digits and '-', not a number
// (a number names a mode by its value).
bool isModeWord(std::string_view word) {
    // `all_of` is true for an empty range, so the empty word passes both scans and needs its own
    // test below. "007" is refused as a number, while "2-4" passes because of its dash.
    const bool plain = std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
    const bool number = std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    return !word.empty() && plain && !number;
}

// Keeps the file's order and any repeats. An empty name is refused here, where the error can still
// point at the entry.
std::vector<std::string> names(JsonReader& r, const char* key) {
    std::vector<std::string> out;
    r.each(key, [&](const Json& v, const JsonPlace& at) {
        if (!v.is_string() || v.get<std::string>().empty())
            at.fail("expected the name of a mission controller's object, found " + engine::describeJson(v));
        out.push_back(v.get<std::string>());
    });
    return out;
}

// Returns a pointer to the declared key itself, so rows can be copied without owning it. An
// unknown name fails with the list of valid ones; `fail` must not return, as nothing follows it.
const IntKey* levelKey(JsonReader& r, const char* key) {
    const std::string name = r.text(key);
    for (const IntKey* k : keys::kModeLevelKeys)
        if (k->name == name) return k;
    std::string known;
    for (const IntKey* k : keys::kModeLevelKeys) known += (known.empty() ? "" : ", ") + std::string(k->name);
    r.at(key).fail("\"" + name + "\" is not a saved key of a mode's levels (" + known + ")");
}

ModeLevels levels(const Json& v, const JsonPlace& place) {
    JsonReader r(v, place);
    ModeLevels l;
    l.objects = r.text("objects");
    l.key = levelKey(r, "key");
    l.unlockKey = levelKey(r, "unlockKey");
    // With one key for both, advancing would raise the unlock along with the chosen level, and a
    // wrap would lock the levels again.
    if (l.key == l.unlockKey) r.at("unlockKey").fail("the unlock key must differ from the level key");
    if (r.has("wrapAfter")) l.wrapAfter = r.integer("wrapAfter", 0, kLevelAfterWrap, kMostModes);
    r.done();
    return l;
}

// Matches the text against a fixed set of words and returns the paired value. `known` grows along
// the way, so it lists every word by the time the loop ends without a match.
template <class E, std::size_t N>
E choice(JsonReader& r, const char* key, const std::pair<const char*, E> (&words)[N]) {
    const std::string word = r.text(key);
    std::string known;
    for (const auto& [w, value] : words) {
        if (word == w) return value;
        known += (known.empty() ? "\"" : ", \"") + std::string(w) + "\"";
    }
    r.at(key).fail("expected " + known + ", found \"" + word + "\"");
}

ModeInfo mode(const Json& v, const JsonPlace& place) {
    JsonReader r(v, place);
    ModeInfo m;
    // 0 is a valid mode number and a valid map entry, so a missing key has to be caught by itself
    // rather than by its value.
    if (!r.has("mode")) place.fail("missing \"mode\"");
    m.mode = r.integer("mode", 0, 0, kMostModes);
    m.name = r.text("name");
    if (!isModeWord(m.name))
        r.at("name").fail("\"" + m.name +
                          "\" is no mode word (lower-case letters, digits and '-', not a number)");
    m.title = r.text("title");
    if (!r.has("map")) place.fail("missing \"map\"");
    m.mapIndex = r.integer("map", 0, 0, kMostModes);
    m.show = names(r, "show");
    m.hide = names(r, "hide");
    if (r.has("levels")) m.levels = levels(r.raw("levels"), r.at("levels"));
    m.zeroCounters = r.flag("zeroCounters");
    m.deathFailsMission = r.flag("deathFailsMission", true);
    m.headShotsPay = r.flag("headShotsPay", true);
    // Stays unset when the key is left out, which differs from a wait of 0 seconds.
    if (r.has("waitBeforePlay")) m.waitBeforePlay = r.number("waitBeforePlay", 0, 0, 600);

    if (!r.has("ending")) place.fail("missing \"ending\"");
    JsonReader ending(r.raw("ending"), r.at("ending"));
    m.ending.won = names(ending, "won");
    m.ending.lost = names(ending, "lost");
    m.ending.over = names(ending, "over");
    // `won` and `lost` may be empty, but a run's end could not be seen without an object in
    // `over`.
    if (m.ending.over.empty()) ending.place().fail("\"over\" needs the objects that show the result");
    ending.done();

    if (!r.has("autoplay")) place.fail("missing \"autoplay\"");
    JsonReader autoplay(r.raw("autoplay"), r.at("autoplay"));
    if (!autoplay.has("timeLimit")) autoplay.place().fail("missing \"timeLimit\"");
    m.timeLimit = autoplay.number("timeLimit", 0, 1, kMostSeconds);
    m.plan =
        choice(autoplay, "plan", {std::pair{"hunt", BotPlan::Hunt}, std::pair{"defend", BotPlan::Defend}});
    autoplay.done();

    if (!r.has("balance")) place.fail("missing \"balance\"");
    JsonReader balance(r.raw("balance"), r.at("balance"));
    m.finished = choice(balance, "finished",
                        {std::pair{"won", BalanceFinish::Won}, std::pair{"ended", BalanceFinish::Ended},
                         std::pair{"always", BalanceFinish::Always}});
    balance.done();
    r.done();
    return m;
}

}  // namespace

ModeTable ModeTable::fromText(const std::string& file, std::string_view text) {
    const Json document = engine::parseJsonDocument(file, text);
    try {
        JsonReader r(document, JsonPlace());
        ModeTable table;
        std::set<int> numbers;
        std::set<std::string> words;
        r.each("modes", [&](const Json& v, const JsonPlace& at) {
            ModeInfo m = mode(v, at);
            // Lookups return the first match, so a second row with the same number or word could
            // never be reached.
            if (!numbers.insert(m.mode).second)
                at.key("mode").fail("a second mode " + std::to_string(m.mode));
            if (!words.insert(m.name).second) at.key("name").fail("a second mode named \"" + m.name + "\"");
            table.modes_.push_back(std::move(m));
        });
        if (table.modes_.empty()) r.place().fail("no modes: \"modes\" lists at least one");
        r.done();
        // Reached after the last check, so callers never get a half-read table.
        return table;
    } catch (const engine::DataError& e) {
        // Places inside the document don't carry the file's name, so it is put in front here.
        throw engine::SceneError(file + ": " + e.what());
    }
}

ModeTable ModeTable::fromFile(const std::filesystem::path& path) {
    return fromText(path.string(), engine::readTextFile(path));
}

const ModeInfo* ModeTable::find(int mode) const {
    for (const ModeInfo& m : modes_)
        if (m.mode == mode) return &m;
    return nullptr;
}

// Words are tried first; they can't be all digits, so no name hides a number. The number must use
// up the whole text: "3" finds mode 3, while "3x", the empty text and a value too large for an int
// give nullptr.
const ModeInfo* ModeTable::find(std::string_view word) const {
    for (const ModeInfo& m : modes_)
        if (m.name == word) return &m;
    int number = -1;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
    return ec == std::errc() && end == word.data() + word.size() ? find(number) : nullptr;
}

std::string ModeTable::names() const {
    std::string out;
    for (const ModeInfo& m : modes_) out += (out.empty() ? "" : ", ") + m.name;
    return out;
}

// Returns a reference, so the empty table is static and outlives the call. The other table lives
// as long as the engine's library does.
const ModeTable& modeTable(const engine::Engine& engine) {
    static const ModeTable kNone;
    const ModeLibrary* library = engine.system<ModeLibrary>();
    return library ? library->table() : kNone;
}

const ModeInfo* savedMode(engine::Engine& engine) {
    return modeTable(engine).find(get(engine.prefs(), keys::kMode));
}

// Winning level 3 with 3 unlocked stores 4 and 4; replaying level 2 with 5 unlocked stores 3 and
// leaves 5.
void advanceLevel(engine::Prefs& prefs, const ModeInfo& mode) {
    if (!mode.levels) return;
    const IntKey& levelKey = *mode.levels->key;
    const IntKey& unlockKey = *mode.levels->unlockKey;
    const int level = get(prefs, levelKey) + 1;
    set(prefs, levelKey, level);
    // Adds one rather than copying the level, so a single win never opens more than one level.
    if (get(prefs, unlockKey) < level) add(prefs, unlockKey, 1);
    // Tests the level before wrapping: with `wrapAfter` 9, winning level 9 gives 10, which is past
    // 9, so the stored 10 is replaced by 1. The unlock key is not wound back.
    if (mode.levels->wrapAfter && level > *mode.levels->wrapAfter) set(prefs, levelKey, kLevelAfterWrap);
}

}  // namespace game
