#pragma once
// The balance table: each run's row, and per level and person (the bot's skill) what the rows
// add up to, with the flags of a level outside the band.
//
// What "finished" means is each mode's (its row's "finished" in assets/modes.json), since each
// mode ends differently:
//  - "won": a mission finishes when it is won; its times are the times of the won runs;
//  - "always": survival ends at the player's death; its times are every run's time (a run that
//    reached the bot's time limit survived at least that long);
//  - "ended": a team deathmatch finishes when either team reaches 30; its times are those of the
//    runs that ended.
// A run that crashed, timed out on the wall clock or printed no outcome line is a failed row: it
// counts as a run of its level that did not finish and adds nothing else. Time alive is a lost
// run's time (the player's death); a run won or timed out counts as alive beyond every death, so
// the median time alive is none ("-") when most runs lived.
//
// The band, per mode (the people named are the bot's skills; the curve's flags go to the level
// and person that break it):
//  - the missions (modes of levels): the first level of a map won by the novice in at least 95 %
//    of runs, losing some health; no level easier than the one before for the novice or the
//    casual player (a win share more than 10 points higher, or a median lowest health more than
//    10 points higher); the last level won by the skilled player in at least 80 % and by the
//    novice in 20-60 %; too fast (the casual player's median win under 15 s);
//  - every mode finished when won: a median time to win of at most 5 minutes;
//  - survival (finished always): a casual player's median time alive at least 4 minutes;
//  - team deathmatch (finished when ended): 90 % of runs ended within 15 minutes; a casual
//    player's losing side scoring a median of at least 15;
//  - where soldiers fire back (the missions and survival): no threat (the casual player's median
//    lowest health above 90 %), too lethal (the novice's median time alive under 20 s);
//  - every mode: a failed run, an NPC stuck.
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
    float skill = kSkilledLevel;      // who played it
};

// The band a level should play in; outside it the level is flagged (see above).
struct BalanceBand {
    double firstLevelNoviceWins = 0.95;    // missions: the novice's share of wins on a map's first level
    double lastLevelSkilledWins = 0.8;     // missions: the skilled player's on its last level, at least
    double lastLevelNoviceLeast = 0.2, lastLevelNoviceMost = 0.6;  // and the novice's
    double easierShare = 0.1;              // a win share this much above the level before: easier
    double easierHealth = 10;              // a median lowest health this many points above it
    double missionMedianSeconds = 300;     // missions: median time to win, at most
    double survivalMedianSeconds = 240;    // survival: the casual player's median time alive
    double leastTdmEndShare = 0.9;         // team deathmatch: share of runs ended within...
    double tdmSeconds = 900;               // ...this many seconds
    double tdmLosingScore = 15;            // the casual player's losing side's median score
    double tooFastSeconds = 15;            // the casual player's median win, at least
    double noThreatHealth = 90;            // his median lowest health, at most (percent)
    double tooLethalSeconds = 20;          // the novice's median time alive, at least
};

struct LevelSummary {
    BalanceLevel level;
    float skill = kSkilledLevel;
    int runs = 0, won = 0, lost = 0, timedOut = 0, failed = 0;
    std::optional<double> medianTime, p90Time;  // over the finished runs (see above)
    std::optional<double> medianCoins;          // over the runs with a report
    double meanDeaths = 0;                      // per run with a report
    std::optional<double> medianLowestHealth;   // percent, over the runs with a report
    std::optional<double> medianAlive;          // time alive, over the runs with a report (see above)
    std::optional<double> medianLosingScore;    // team deathmatch: the side that lost
    std::string topDamage;                      // the NPC most often the top damage dealer
    int topDamageRuns = 0;                      // in how many runs it was
    int stuck = 0;                              // stuck episodes over all runs
    std::vector<std::string> flags;             // empty: in band

    double winShare() const { return runs ? static_cast<double>(won) / runs : 0; }
};

// Linear interpolation between closest ranks; none for no values. `share` from 0 to 1.
std::optional<double> percentile(std::vector<double> values, double share);

// One summary per level and skill, in the order they first appear in `rows`.
std::vector<LevelSummary> summarize(const std::vector<BalanceRow>& rows, const BalanceBand& band);
// The text of a summary's level and person: "sand-city 3 casual".
std::string summaryLabel(const LevelSummary& s);

// A fixed-width table for the terminal and the notes; then one line per failed run.
void writeTextTable(std::ostream& out, const std::vector<LevelSummary>& levels,
                    const std::vector<BalanceRow>& rows);
// One line per level, with a header; flags are joined with "; ".
void writeLevelCsv(std::ostream& out, const std::vector<LevelSummary>& levels);
// One line per run, with a header: what each child reported, or why it failed.
void writeRunCsv(std::ostream& out, const std::vector<BalanceRow>& rows);

}  // namespace app
