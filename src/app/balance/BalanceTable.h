#pragma once
// The balance table: each run's row, and per level what the rows add up to, with the flags of a
// level outside the band.
//
// What "finished" means is each mode's (its row's "finished" in assets/modes.json), since each
// mode ends differently, and the band applies by it:
//  - "won": a mission finishes when it is won; its times are the times of the won runs; flagged
//    below the least share won or above the longest median time to win;
//  - "always": survival ends at the player's death; its times are every run's time (a run that
//    reached the bot's time limit survived at least that long); flagged below the least median;
//  - "ended": a team deathmatch finishes when either team reaches 30; its times are those of the
//    runs that ended; flagged when too few end in time.
// A run that crashed, timed out on the wall clock or printed no outcome line is a failed row: it
// counts as a run of its level that did not finish and adds nothing else.
//
// Percentiles interpolate linearly between the closest ranks (the median of 1, 2, 3, 4 is 2.5).
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay/RunReport.h"
#include "app/balance/BalancePlan.h"

namespace app {

struct BalanceRow {
    BalanceLevel level;
    std::uint64_t seed = 0;
    std::optional<RunReport> report;  // none: the run failed
    std::string failure;              // why, for a failed row ("signal 11 (Segmentation fault)")
};

// The band a level should play in; outside it the level is flagged.
struct BalanceBand {
    double leastWinShare = 0.9;          // missions: share of runs won
    double missionMedianSeconds = 300;   // missions: median time to win, at most
    double survivalMedianSeconds = 120;  // survival: median time alive, at least
    double leastTdmEndShare = 0.9;       // team deathmatch: share of runs ended within...
    double tdmSeconds = 900;             // ...this many seconds
};

struct LevelSummary {
    BalanceLevel level;
    int runs = 0, won = 0, lost = 0, timedOut = 0, failed = 0;
    std::optional<double> medianTime, p90Time;  // over the finished runs (see above)
    std::optional<double> medianCoins;          // over the runs with a report
    double meanDeaths = 0;                      // per run with a report
    std::string topDamage;                      // the NPC most often the top damage dealer
    int topDamageRuns = 0;                      // in how many runs it was
    int stuck = 0;                              // stuck episodes over all runs
    std::vector<std::string> flags;             // empty: in band

    double winShare() const { return runs ? static_cast<double>(won) / runs : 0; }
};

// Linear interpolation between closest ranks; none for no values. `share` from 0 to 1.
std::optional<double> percentile(std::vector<double> values, double share);

// One summary per level, in the order the levels first appear in `rows`.
std::vector<LevelSummary> summarize(const std::vector<BalanceRow>& rows, const BalanceBand& band);

// A fixed-width table for the terminal and the notes; then one line per failed run.
void writeTextTable(std::ostream& out, const std::vector<LevelSummary>& levels,
                    const std::vector<BalanceRow>& rows);
// One line per level, with a header; flags are joined with "; ".
void writeLevelCsv(std::ostream& out, const std::vector<LevelSummary>& levels);
// One line per run, with a header: what each child reported, or why it failed.
void writeRunCsv(std::ostream& out, const std::vector<BalanceRow>& rows);

}  // namespace app
