#include "app/balance/BalanceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace app {
namespace {

using game::BalanceFinish;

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
    return false;
}

std::string number(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string seconds(std::optional<double> value) {
    return value ? number(*value, 1) : std::string("-");
}

std::string percent(double share) {
    return number(share * 100, 0) + " %";
}

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void addFlags(LevelSummary& s, const std::vector<const RunReport*>& reports, const BalanceBand& band) {
    if (s.failed) s.flags.push_back(plural(s.failed, "run failed", "runs failed"));
    if (s.stuck) s.flags.push_back(plural(s.stuck, "NPC stuck", "NPCs stuck"));
    const BalanceFinish rule = s.level.mode->finished;
    if (rule == BalanceFinish::Won) {
        if (s.won == 0) {
            s.flags.push_back("never won");
            return;
        }
        if (s.winShare() < band.leastWinShare)
            s.flags.push_back("won " + percent(s.winShare()) + " < " + percent(band.leastWinShare));
        if (s.medianTime && *s.medianTime > band.missionMedianSeconds)
            s.flags.push_back("median time to win " + number(*s.medianTime, 0) + " s > " +
                              number(band.missionMedianSeconds, 0) + " s");
    } else if (rule == BalanceFinish::Always) {
        if (!s.medianTime) s.flags.push_back("never finished");
        else if (*s.medianTime < band.survivalMedianSeconds)
            s.flags.push_back("median survival " + number(*s.medianTime, 0) + " s < " +
                              number(band.survivalMedianSeconds, 0) + " s");
    } else {
        const auto inTime = std::count_if(reports.begin(), reports.end(), [&](const RunReport* r) {
            return finished(rule, *r) && r->time <= band.tdmSeconds;
        });
        const double share = s.runs ? static_cast<double>(inTime) / s.runs : 0;
        if (inTime == 0) s.flags.push_back("never ended within " + number(band.tdmSeconds, 0) + " s");
        else if (share < band.leastTdmEndShare)
            s.flags.push_back("ended within " + number(band.tdmSeconds, 0) + " s in " + percent(share) + " < " +
                              percent(band.leastTdmEndShare));
    }
}

LevelSummary summarizeLevel(const BalanceLevel& level, const std::vector<const BalanceRow*>& rows,
                            const BalanceBand& band) {
    LevelSummary s;
    s.level = level;
    std::vector<double> times, coins;
    std::vector<const RunReport*> reports;
    std::map<std::string, int> topCounts;
    int deaths = 0;
    for (const BalanceRow* row : rows) {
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
        deaths += r.deaths;
        s.stuck += r.stuck;
        if (!r.topDamage.empty()) ++topCounts[r.topDamage];
    }
    s.medianTime = percentile(times, 0.5);
    s.p90Time = percentile(times, 0.9);
    s.medianCoins = percentile(coins, 0.5);
    s.meanDeaths = reports.empty() ? 0 : static_cast<double>(deaths) / static_cast<double>(reports.size());
    for (const auto& [name, count] : topCounts)  // by name: the first name wins a tie
        if (count > s.topDamageRuns) s.topDamage = name, s.topDamageRuns = count;
    addFlags(s, reports, band);
    return s;
}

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

std::string padded(std::string text, std::size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

std::optional<double> percentile(std::vector<double> values, double share) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(share, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

std::vector<LevelSummary> summarize(const std::vector<BalanceRow>& rows, const BalanceBand& band) {
    std::vector<BalanceLevel> order;
    for (const BalanceRow& row : rows)
        if (std::find(order.begin(), order.end(), row.level) == order.end()) order.push_back(row.level);
    std::vector<LevelSummary> out;
    std::vector<const BalanceRow*> ofLevel;
    for (const BalanceLevel& level : order) {
        ofLevel.clear();
        for (const BalanceRow& row : rows)
            if (row.level == level) ofLevel.push_back(&row);
        out.push_back(summarizeLevel(level, ofLevel, band));
    }
    return out;
}

void writeTextTable(std::ostream& out, const std::vector<LevelSummary>& levels,
                    const std::vector<BalanceRow>& rows) {
    struct Column {
        const char* title;
        std::size_t width;
        bool right;
    };
    const Column columns[] = {{"level", 12, false}, {"runs", 4, true},    {"won", 4, true},
                              {"lost", 4, true},    {"t/o", 4, true},     {"fail", 4, true},
                              {"win", 6, true},     {"med s", 7, true},   {"p90 s", 7, true},
                              {"coins", 6, true},   {"deaths", 6, true},  {"top damage", 18, false},
                              {"stuck", 5, true},   {"flags", 0, false}};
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
        line({s.level.label(), std::to_string(s.runs), std::to_string(s.won), std::to_string(s.lost),
              std::to_string(s.timedOut), std::to_string(s.failed), percent(s.winShare()), seconds(s.medianTime),
              seconds(s.p90Time), s.medianCoins ? number(*s.medianCoins, 0) : "-", number(s.meanDeaths, 1), top,
              std::to_string(s.stuck), s.flags.empty() ? "ok" : joined(s.flags, "; ")});
    }
    // The first failures name the fault; runs.csv has them all.
    constexpr int kFailuresListed = 20;
    int listed = 0, unlisted = 0;
    for (const BalanceRow& row : rows) {
        if (row.report) continue;
        if (listed++ < kFailuresListed)
            out << "failed: " << row.level.label() << " seed " << row.seed << ": " << row.failure << "\n";
        else
            ++unlisted;
    }
    if (unlisted) out << "failed: " << unlisted << " more (runs.csv lists every run)\n";
}

void writeLevelCsv(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "mode,level,runs,won,lost,timeout,failed,win_share,median_time,p90_time,median_coins,mean_deaths,"
           "top_damage,top_damage_runs,stuck,flags\n";
    auto optional = [](std::optional<double> v, int decimals) { return v ? number(*v, decimals) : std::string(); };
    for (const LevelSummary& s : levels)
        out << s.level.mode->name << ',' << s.level.level << ',' << s.runs << ',' << s.won << ',' << s.lost
            << ',' << s.timedOut << ',' << s.failed << ',' << number(s.winShare(), 3) << ','
            << optional(s.medianTime, 1) << ',' << optional(s.p90Time, 1) << ',' << optional(s.medianCoins, 0)
            << ',' << number(s.meanDeaths, 2) << ',' << csvField(s.topDamage) << ',' << s.topDamageRuns << ','
            << s.stuck << ',' << csvField(joined(s.flags, "; ")) << "\n";
}

void writeRunCsv(std::ostream& out, const std::vector<BalanceRow>& rows) {
    out << "mode,level,seed,result,time,coins,deaths,kills,top_damage,stuck,failure\n";
    for (const BalanceRow& row : rows) {
        out << row.level.mode->name << ',' << row.level.level << ',' << row.seed << ',';
        if (const auto& r = row.report)
            out << resultWord(r->result) << ',' << number(r->time, 1) << ',' << r->coins << ',' << r->deaths << ','
                << r->kills << ',' << csvField(r->topDamage) << ',' << r->stuck << ",\n";
        else
            out << "failed,,,,,,," << csvField(row.failure) << "\n";
    }
}

}  // namespace app
