/*
 * Turns a run's report into one text line and back. line() writes the keys in a fixed order;
 * parse() accepts them in any order, checks each value through a table of readers and gives a
 * report only when every known key was read exactly once. lastIn() finds the line in a run's whole
 * output and hands it to parse(). Writer and reader share the line word, the result words, the "-"
 * for no NPC and the notion of a blank, so a change to one of these changes both sides.
 */
#include "app/autoplay/RunReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/ParseNumber.h"

namespace app {
namespace {

constexpr std::string_view kLineWord = "outcome";
constexpr std::string_view kNoNpc = "-";

// Indexed by RunResult's value in both directions, so the order must follow the enum's.
constexpr std::array<std::string_view, 3> kResultWords = {"won", "lost", "timeout"};

// True for an empty word as well; parse() turns empty values away before it asks.
bool isModeWord(std::string_view word) {
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// outcomeName() replaces exactly the characters that parse() splits words at, so a written name
// cannot break into two words.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Leaves `out` untouched when nothing was parsed, and tells the caller which it was.
template <class T>
bool assign(const std::optional<T>& parsed, T& out) {
    if (parsed) out = *parsed;
    return parsed.has_value();
}

std::string oneDecimal(double value) {
    std::array<char, 64> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.1f", value);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string("0.0");
}

}  // namespace

std::string_view resultWord(RunResult result) {
    return kResultWords[static_cast<std::size_t>(result)];
}

std::optional<RunResult> parseResult(std::string_view text) {
    for (std::size_t i = 0; i < kResultWords.size(); ++i)
        if (text == kResultWords[i]) return static_cast<RunResult>(i);
    return std::nullopt;
}

// to_chars without a precision picks the fewest digits that still read back to the same float,
// whatever the locale: 0.1f gives "0.1", not "0.100000001".
std::string shortestText(float value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

std::string outcomeName(std::string_view name) {
    if (name.empty()) return std::string(kNoNpc);
    std::string out(name);
    for (char& c : out)
        if (isBlank(c)) c = '_';
    return out;
}

// The time is rounded to one decimal, so a run of 123.44 s reads back as 123.4 and the two reports
// do not compare equal.
std::string RunReport::line() const {
    std::string out(kLineWord);
    auto add = [&](std::string_view key, std::string_view value) {
        out += ' ';
        out += key;
        out += '=';
        out += value;
    };
    add("mode", mode);
    add("level", std::to_string(level));
    add("seed", std::to_string(seed));
    add("skill", skillText(skill));
    add("hands", handsWord(hands));
    add("result", resultWord(result));
    add("time", oneDecimal(time));
    add("coins", std::to_string(coins));
    add("deaths", std::to_string(deaths));
    add("kills", std::to_string(kills));
    add("top_damage", outcomeName(topDamage));
    add("stuck", std::to_string(stuck));
    add("lowest_health", std::to_string(lowestHealth));
    add("score", std::to_string(teamScore) + "-" + std::to_string(enemyScore));
    return out;
}

// `why` is written only on failure; after a success it keeps what it held. Readers fill a local
// report, so a line that fails halfway leaves nothing half-read with the caller.
std::optional<RunReport> RunReport::parse(std::string_view text, std::string* why) {
    auto fail = [&](std::string problem) -> std::optional<RunReport> {
        if (why) *why = std::move(problem);
        return std::nullopt;
    };
    RunReport report;
    // One entry per key, in the order line() writes them.
    struct Field {
        std::string_view key;
        bool (*read)(std::string_view, RunReport&);
        bool seen = false;
    };
    // A new key needs an entry here, an add() in line() and a larger array size. The lambdas
    // capture nothing, which is what lets them be plain function pointers. Counts must not be
    // negative, except coins, whose sign is not checked.
    std::array<Field, 14> fields = {{
        {"mode",
         [](std::string_view v, RunReport& r) {
             if (!isModeWord(v)) return false;
             r.mode = std::string(v);
             return true;
         }},
        {"level", [](std::string_view v, RunReport& r) { return parseNumber(v, r.level) && r.level >= 0; }},
        {"seed", [](std::string_view v, RunReport& r) { return parseNumber(v, r.seed); }},
        {"skill", [](std::string_view v, RunReport& r) { return assign(parseSkill(v), r.skill); }},
        {"hands", [](std::string_view v, RunReport& r) { return assign(parseHands(v), r.hands); }},
        {"result", [](std::string_view v, RunReport& r) { return assign(parseResult(v), r.result); }},
        {"time", [](std::string_view v,
                    RunReport& r) { return parseNumber(v, r.time) && std::isfinite(r.time) && r.time >= 0; }},
        {"coins", [](std::string_view v, RunReport& r) { return parseNumber(v, r.coins); }},
        {"deaths",
         [](std::string_view v, RunReport& r) { return parseNumber(v, r.deaths) && r.deaths >= 0; }},
        {"kills", [](std::string_view v, RunReport& r) { return parseNumber(v, r.kills) && r.kills >= 0; }},
        {"top_damage",
         [](std::string_view v, RunReport& r) {
             // Undoes the "-" of outcomeName(), but not its underscores: "Soldier 2" comes back as
             // "Soldier_2".
             r.topDamage = v == kNoNpc ? std::string() : std::string(v);
             return true;
         }},
        {"stuck", [](std::string_view v, RunReport& r) { return parseNumber(v, r.stuck) && r.stuck >= 0; }},
        {"lowest_health", [](std::string_view v, RunReport& r) {
             return parseNumber(v, r.lowestHealth) && r.lowestHealth >= 0 && r.lowestHealth <= 100;
         }},
        {"score", [](std::string_view v, RunReport& r) {
             // Splits at the first dash: "12-9" gives 12 for his side and 9 for theirs.
             const std::size_t dash = v.find('-');
             return dash != std::string_view::npos && parseNumber(v.substr(0, dash), r.teamScore) &&
                    parseNumber(v.substr(dash + 1), r.enemyScore) && r.teamScore >= 0 && r.enemyScore >= 0;
         }},
    }};

    std::size_t at = 0;
    // Skips blanks, then takes the run of other characters. At the end of the text it returns an
    // empty view, which ends the loop below.
    auto nextWord = [&]() -> std::string_view {
        while (at < text.size() && isBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        return text.substr(start, at - start);
    };
    if (nextWord() != kLineWord) return fail("not an outcome line (it does not start with \"outcome\")");
    for (std::string_view word = nextWord(); !word.empty(); word = nextWord()) {
        // Only the first '=' separates, so "top_damage=a=b" has the value "a=b".
        const auto eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return fail("'" + std::string(word) + "' is not key=value");
        const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
        Field* field = nullptr;
        for (Field& f : fields)
            if (f.key == key) field = &f;
        if (!field) continue;  // a newer writer's key
        if (field->seen) return fail("'" + std::string(key) + "' is given twice");
        // The empty check comes first because the mode and top_damage readers would accept an
        // empty value.
        if (value.empty() || !field->read(value, report))
            return fail("'" + std::string(key) + "' has a bad value '" + std::string(value) + "'");
        field->seen = true;
    }
    // Names the first absent key in the table's order, not the line's.
    for (const Field& f : fields)
        if (!f.seen) return fail("'" + std::string(f.key) + "' is missing");
    return report;
}

// Walks backwards line by line and stops at the first outcome line it meets. If that one is
// malformed the result is none; earlier ones are not tried.
std::optional<RunReport> RunReport::lastIn(std::string_view output, std::string* why) {
    std::size_t end = output.size();
    while (end > 0) {
        // Searching from end - 1 steps past the newline found last time; the loop's end > 0 keeps
        // that from wrapping round. With "a\nb\n" the lines come as "", "b", "a".
        const std::size_t newline = output.rfind('\n', end - 1);
        const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
        const std::string_view line = output.substr(start, end - start);
        // The word must stand alone: "outcomes 3" is passed over, while a bare "outcome" is taken
        // and then fails in parse() for its missing keys.
        if (line.starts_with(kLineWord) && (line.size() == kLineWord.size() || isBlank(line[kLineWord.size()])))
            return parse(line, why);
        if (newline == std::string_view::npos) break;
        end = newline;
    }
    if (why) *why = "the output has no outcome line";
    return std::nullopt;
}

}  // namespace app
