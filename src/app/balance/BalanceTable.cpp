/*
 * Turns the rows of single runs into one summary per level and skill, and writes summaries and
 * rows as a text table and two CSV files. summarize groups the rows and passes each group to
 * summarizeLevel, which counts results, takes percentiles and has addFlags judge the group by
 * itself. addCurveFlags then compares the finished summaries with each other, so it has to come
 * after all of them are built. A median without values stays empty; the flags that depend on it
 * are then not raised, and the writers print a dash or an empty field.
 */
#include "app/balance/BalanceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace app {
namespace {

using game::BalanceFinish;

// Stands in for a time of death in the median and must stay far above any real run time; it is
// taken out again before the summary is returned.
constexpr double kStillAlive = 1e9;  // game seconds: a run that ended with the player alive

// Whether a run counts as finished for its mode, and so gives a time (see the header).
bool finished(BalanceFinish rule, const RunReport& r) {
    switch (rule) {
        case BalanceFinish::Always:
            return true;
        case BalanceFinish::Ended:
            return r.result != RunResult::Timeout;
        case BalanceFinish::Won:
            return r.result == RunResult::Won;
    }
    // Reached only by a value outside the three cases; such a run gives no time.
    return false;
}

// A mode of levels on a map, unlocked in order: the curve runs along them.
bool isMission(const BalanceLevel& level) {
    return level.mode->levels.has_value();
}

// Soldiers who fire back, so a run can be judged for its threat: the missions and survival (the
// range's targets do not; in team deathmatch a death is a respawn).
bool firesBack(const BalanceLevel& level) {
    return isMission(level) || level.mode->finished == BalanceFinish::Always;
}

// Rounds to the given decimals. snprintf cuts a text that does not fit the buffer instead of
// writing past it.
std::string number(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string seconds(std::optional<double> value) {
    return value ? number(*value, 1) : std::string("-");
}

std::string whole(std::optional<double> value) {
    return value ? number(*value, 0) : std::string("-");
}

// Takes a share from 0 to 1. Flags compare the exact share and print this rounded one, so 18 wins
// of 19 (94.7 %) against a bound of 95 % reads "95 % < 95 %".
std::string percent(double share) {
    return number(share * 100, 0) + " %";
}

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The flags a level earns from its own runs.
void addFlags(LevelSummary& s, const std::vector<const RunReport*>& reports, const BalanceBand& band) {
    if (s.failed) s.flags.push_back(plural(s.failed, "run failed", "runs failed"));
    if (s.stuck) s.flags.push_back(plural(s.stuck, "NPC stuck", "NPCs stuck"));
    const BalanceFinish rule = s.level.mode->finished;
    const bool casual = isPerson(s.skill, kCasualLevel);
    if (casual && isMission(s.level) && s.medianTime && *s.medianTime < band.tooFastSeconds)
        s.flags.push_back("too fast: median win " + number(*s.medianTime, 0) + " s < " +
                          number(band.tooFastSeconds, 0) + " s");
    // The comparison is strict, so a median exactly on the bound passes; the same holds for the
    // other bounds here.
    if (casual && firesBack(s.level) && s.medianLowestHealth &&
        *s.medianLowestHealth > band.noThreatHealth)
        s.flags.push_back("no threat: median lowest health " + number(*s.medianLowestHealth, 0) + " % > " +
                          number(band.noThreatHealth, 0) + " %");
    // The median time alive is empty when half or more of the runs lived, and such a level cannot
    // be too lethal.
    if (isPerson(s.skill, kNoviceLevel) && firesBack(s.level) && s.medianAlive &&
        *s.medianAlive < band.tooLethalSeconds)
        s.flags.push_back("too lethal: median time alive " + number(*s.medianAlive, 0) + " s < " +
                          number(band.tooLethalSeconds, 0) + " s");
    // This bound holds for every skill, not just the casual player. The times are those of won
    // runs only, so a level that nobody won gets no flag here.
    if (rule == BalanceFinish::Won) {
        if (s.medianTime && *s.medianTime > band.missionMedianSeconds)
            s.flags.push_back("median time to win " + number(*s.medianTime, 0) + " s > " +
                              number(band.missionMedianSeconds, 0) + " s");
    } else if (rule == BalanceFinish::Always) {
        if (casual && s.medianTime && *s.medianTime < band.survivalMedianSeconds)
            s.flags.push_back("median survival " + number(*s.medianTime, 0) + " s < " +
                              number(band.survivalMedianSeconds, 0) + " s");
    } else {
        // A match counts when it ended and did so by the limit; one that ends exactly on the limit
        // is in time.
        const auto inTime = std::count_if(reports.begin(), reports.end(), [&](const RunReport* r) {
            return finished(rule, *r) && r->time <= band.tdmSeconds;
        });
        // Divided by all runs, failed ones included: with 8 matches in time, 1 late and 1 failed
        // the share is 8 / 10, which is under a bound of 0.9.
        const double share = s.runs ? static_cast<double>(inTime) / s.runs : 0;
        if (inTime == 0) s.flags.push_back("never ended within " + number(band.tdmSeconds, 0) + " s");
        else if (share < band.leastTdmEndShare)
            s.flags.push_back("ended within " + number(band.tdmSeconds, 0) + " s in " + percent(share) + " < " +
                              percent(band.leastTdmEndShare));
        if (casual && s.medianLosingScore && *s.medianLosingScore < band.tdmLosingScore)
            s.flags.push_back("no contest: the losing side's median score " + number(*s.medianLosingScore, 0) +
                              " < " + number(band.tdmLosingScore, 0));
    }
}

// Gives none when that level has no summary for this person, for example because a stop came
// before its runs. The pointer goes into the vector and holds only while no summary is added or
// removed.
const LevelSummary* find(const std::vector<LevelSummary>& all, const game::ModeInfo* mode, int level, float person) {
    for (const LevelSummary& s : all)
        if (s.level == BalanceLevel{mode, level} && isPerson(s.skill, person)) return &s;
    return nullptr;
}

// The flags of a map's curve: its first level, each level against the one before, its last.
void addCurveFlags(std::vector<LevelSummary>& all, const BalanceBand& band) {
    std::map<std::string, int> lastLevel;  // by mode name
    // The last level is the highest one that has a summary, not the highest the mode defines. With
    // levels 0 to 4 in the table it is 4.
    for (const LevelSummary& s : all)
        if (isMission(s.level)) lastLevel[s.level.mode->name] = std::max(lastLevel[s.level.mode->name], s.level.level);
    for (LevelSummary& s : all) {
        if (!isMission(s.level)) continue;
        const bool novice = isPerson(s.skill, kNoviceLevel);
        const int level = s.level.level;
        // Levels count from 0, so 0 is the first of its map.
        if (novice && level == 0) {
            if (s.winShare() < band.firstLevelNoviceWins)
                s.flags.push_back("first level won " + percent(s.winShare()) + " < " +
                                  percent(band.firstLevelNoviceWins));
            if (s.medianLowestHealth && *s.medianLowestHealth >= 100) s.flags.push_back("first level costs no health");
        }
        // Compares the same person on both levels, and makes no comparison if the level before has
        // no summary. One level can earn both flags below.
        if ((novice || isPerson(s.skill, kCasualLevel)) && level > 0)
            if (const LevelSummary* before = find(all, s.level.mode, level - 1, s.skill)) {
                // Example: 70 % won after a level with 55 % is flagged, as 0.70 is above 0.55 +
                // 0.1; 60 % is not. Failed runs lower a win share, so failures on the level before
                // can bring this flag about.
                if (s.winShare() > before->winShare() + band.easierShare)
                    s.flags.push_back("easier than level " + std::to_string(level - 1) + ": won " +
                                      percent(s.winShare()) + " > " + percent(before->winShare()));
                if (s.medianLowestHealth && before->medianLowestHealth &&
                    *s.medianLowestHealth > *before->medianLowestHealth + band.easierHealth)
                    s.flags.push_back("easier than level " + std::to_string(level - 1) + ": lowest health " +
                                      number(*s.medianLowestHealth, 0) + " % > " +
                                      number(*before->medianLowestHealth, 0) + " %");
            }
        // A map with a single level is judged by the rules for the first level only. For the
        // novice both ends of the range are allowed.
        if (level > 0 && level == lastLevel[s.level.mode->name]) {
            if (isPerson(s.skill, kSkilledLevel) && s.winShare() < band.lastLevelSkilledWins)
                s.flags.push_back("last level won " + percent(s.winShare()) + " < " +
                                  percent(band.lastLevelSkilledWins));
            if (novice && (s.winShare() < band.lastLevelNoviceLeast || s.winShare() > band.lastLevelNoviceMost))
                s.flags.push_back("last level won " + percent(s.winShare()) + ", not " +
                                  percent(band.lastLevelNoviceLeast) + " to " + percent(band.lastLevelNoviceMost));
        }
    }
}

// All rows must be of the given level and skill. The reports are kept as pointers into those rows,
// which outlive this call.
LevelSummary summarizeLevel(const BalanceLevel& level, float skill, const std::vector<const BalanceRow*>& rows,
                            const BalanceBand& band) {
    LevelSummary s;
    s.level = level;
    s.skill = skill;
    std::vector<double> times, coins, lowest, alive, losing;
    std::vector<const RunReport*> reports;
    std::map<std::string, int> topCounts;
    int deaths = 0;
    for (const BalanceRow* row : rows) {
        // Counted before the check for a report, so failed runs are part of the total that the win
        // share divides by.
        ++s.runs;
        if (!row->report) {
            ++s.failed;
            continue;
        }
        const RunReport& r = *row->report;
        reports.push_back(&r);
        s.won += r.result == RunResult::Won;
        s.lost += r.result == RunResult::Lost;
        s.timedOut += r.result == RunResult::Timeout;
        if (finished(level.mode->finished, r)) times.push_back(r.time);
        coins.push_back(r.coins);
        lowest.push_back(r.lowestHealth);
        // A run won or timed out was alive at its end and after: above every death.
        alive.push_back(r.result == RunResult::Lost ? r.time : kStillAlive);
        // Only a match that ended has a losing side; for a final 30 to 12 this adds 12. A match
        // cut off by the time limit is left out.
        if (level.mode->finished == BalanceFinish::Ended && finished(BalanceFinish::Ended, r))
            losing.push_back(std::min(r.teamScore, r.enemyScore));
        deaths += r.deaths;
        s.stuck += r.stuck;
        if (!r.topDamage.empty()) ++topCounts[r.topDamage];
    }
    // percentile takes its list by value and sorts the copy, so the lists here keep their order
    // and can be used again.
    s.medianTime = percentile(times, 0.5);
    s.p90Time = percentile(times, 0.9);
    s.medianCoins = percentile(coins, 0.5);
    s.medianLowestHealth = percentile(lowest, 0.5);
    s.medianAlive = percentile(alive, 0.5);
    if (s.medianAlive && *s.medianAlive >= kStillAlive / 2) s.medianAlive.reset();  // half or more lived
    s.medianLosingScore = percentile(losing, 0.5);
    // Divided by the runs with a report, unlike the win share: 27 deaths in 20 runs of which 2
    // failed give 27 / 18 = 1.5.
    s.meanDeaths = reports.empty() ? 0 : static_cast<double>(deaths) / static_cast<double>(reports.size());
    for (const auto& [name, count] : topCounts)  // by name: the first name wins a tie
        if (count > s.topDamageRuns) s.topDamage = name, s.topDamageRuns = count;
    // Last, because the flags are drawn from the counts and medians set above.
    addFlags(s, reports, band);
    return s;
}

// Quotes a field only when it holds a comma, a quote or a newline, and doubles the quotes inside.
// The flag on the last level needs it: "last level won 10 %, not 20 % to 60 %" has a comma.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

// A text wider than its column is not cut; it pushes the rest of its line to the right. Width is
// counted in bytes.
std::string padded(std::string text, std::size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

// The copy is needed because sorting would disturb the caller's list. Five values 10 to 50 at
// share 0.9 have rank 0.9 * 4 = 3.6, so the result lies 0.6 of the way from 40 to 50: 46.
std::optional<double> percentile(std::vector<double> values, double share) {
    // Must come first: with no values, size() - 1 below would wrap round to a huge number.
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(share, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // At share 1 the rank is the last index, and the next one would lie past the end; the cap
    // makes both neighbours the same value.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

// Compares each row with each key, which keeps the keys in order of first appearance, where a
// sorted map would not. No rows give no summaries, and a group always has at least one row.
std::vector<LevelSummary> summarize(const std::vector<BalanceRow>& rows, const BalanceBand& band) {
    struct Key {
        BalanceLevel level;
        float skill;
        bool of(const BalanceRow& row) const { return row.level == level && isPerson(row.skill, skill); }
    };
    std::vector<Key> order;
    for (const BalanceRow& row : rows)
        if (std::none_of(order.begin(), order.end(), [&](const Key& k) { return k.of(row); }))
            order.push_back({row.level, row.skill});
    std::vector<LevelSummary> out;
    // Holds pointers into the rows and is refilled for each key.
    std::vector<const BalanceRow*> ofLevel;
    for (const Key& key : order) {
        ofLevel.clear();
        for (const BalanceRow& row : rows)
            if (key.of(row)) ofLevel.push_back(&row);
        out.push_back(summarizeLevel(key.level, key.skill, ofLevel, band));
    }
    // Outside the loop, as a level is compared with the one before it and with the last of its
    // map.
    addCurveFlags(out, band);
    return out;
}

std::string summaryLabel(const LevelSummary& s) {
    return s.level.label() + " " + skillText(s.skill);
}

void writeTextTable(std::ostream& out, const std::vector<LevelSummary>& levels,
                    const std::vector<BalanceRow>& rows) {
    struct Column {
        const char* title;
        std::size_t width;
        bool right;
    };
    // The cells of each line below are matched to these columns by position, so a column added
    // here needs a cell at the same place, and the other way round. The flags come last because
    // their length is open.
    const Column columns[] = {{"level", 12, false},  {"skill", 7, false},  {"runs", 4, true},
                              {"won", 4, true},      {"lost", 4, true},    {"t/o", 4, true},
                              {"fail", 4, true},     {"win", 6, true},     {"med s", 7, true},
                              {"p90 s", 7, true},    {"low hp", 6, true},  {"alive s", 7, true},
                              {"lose", 4, true},     {"coins", 6, true},   {"deaths", 6, true},
                              {"top damage", 18, false}, {"stuck", 5, true}, {"flags", 0, false}};
    // Pads each cell to its column and then strips the spaces at the end, so a line carries no
    // trailing blanks.
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? "  " : "") + padded(cells[i], columns[i].width, columns[i].right);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << "\n";
    };
    std::vector<std::string> titles;
    for (const Column& c : columns) titles.push_back(c.title);
    line(titles);
    for (const LevelSummary& s : levels) {
        const std::string top =
            s.topDamage.empty() ? "-" : s.topDamage + " (" + std::to_string(s.topDamageRuns) + ")";
        line({s.level.label(), skillText(s.skill), std::to_string(s.runs), std::to_string(s.won),
              std::to_string(s.lost), std::to_string(s.timedOut), std::to_string(s.failed), percent(s.winShare()),
              seconds(s.medianTime), seconds(s.p90Time), whole(s.medianLowestHealth), seconds(s.medianAlive),
              whole(s.medianLosingScore), whole(s.medianCoins), number(s.meanDeaths, 1), top,
              std::to_string(s.stuck), s.flags.empty() ? "ok" : joined(s.flags, "; ")});
    }
    // The first failures name the fault; runs.csv has them all.
    constexpr int kFailuresListed = 20;
    // With 25 failed rows, 20 are printed and the closing line says "5 more".
    int listed = 0, unlisted = 0;
    for (const BalanceRow& row : rows) {
        if (row.report) continue;
        if (listed++ < kFailuresListed)
            out << "failed: " << row.level.label() << " " << skillText(row.skill) << " seed " << row.seed << ": "
                << row.failure << "\n";
        else
            ++unlisted;
    }
    if (unlisted) out << "failed: " << unlisted << " more (runs.csv lists every run)\n";
}

// The header and the fields are kept in step by hand. The win share is written as a fraction with
// three decimals here, not as a percentage.
void writeLevelCsv(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "mode,level,skill,runs,won,lost,timeout,failed,win_share,median_time,p90_time,median_lowest_health,"
           "median_alive,median_losing_score,median_coins,mean_deaths,top_damage,top_damage_runs,stuck,flags\n";
    // A missing value becomes an empty field, where the text table prints a dash, so the number
    // columns hold nothing but numbers.
    auto optional = [](std::optional<double> v, int decimals) { return v ? number(*v, decimals) : std::string(); };
    for (const LevelSummary& s : levels)
        out << s.level.mode->name << ',' << s.level.level << ',' << skillText(s.skill) << ',' << s.runs << ','
            << s.won << ',' << s.lost << ',' << s.timedOut << ',' << s.failed << ',' << number(s.winShare(), 3)
            << ',' << optional(s.medianTime, 1) << ',' << optional(s.p90Time, 1) << ','
            << optional(s.medianLowestHealth, 0) << ',' << optional(s.medianAlive, 1) << ','
            << optional(s.medianLosingScore, 0) << ',' << optional(s.medianCoins, 0)
            << ',' << number(s.meanDeaths, 2) << ',' << csvField(s.topDamage) << ',' << s.topDamageRuns << ','
            << s.stuck << ',' << csvField(joined(s.flags, "; ")) << "\n";
}

void writeRunCsv(std::ostream& out, const std::vector<BalanceRow>& rows) {
    out << "mode,level,skill,seed,result,time,coins,deaths,kills,top_damage,stuck,lowest_health,score,failure\n";
    for (const BalanceRow& row : rows) {
        out << row.level.mode->name << ',' << row.level.level << ',' << skillText(row.skill) << ',' << row.seed
            << ',';
        // Both branches have to fill the same columns. A played run ends with an empty failure
        // field; a failed one leaves the columns from time to score empty, so a new column in
        // between needs one more comma there. The score is a single field such as 30-12.
        if (const auto& r = row.report)
            out << resultWord(r->result) << ',' << number(r->time, 1) << ',' << r->coins << ',' << r->deaths << ','
                << r->kills << ',' << csvField(r->topDamage) << ',' << r->stuck << ',' << r->lowestHealth << ','
                << r->teamScore << '-' << r->enemyScore << ",\n";
        else
            out << "failed,,,,,,,,," << csvField(row.failure) << "\n";
    }
}

}  // namespace app
