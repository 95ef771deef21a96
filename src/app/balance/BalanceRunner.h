#pragma once
// `deathmode --balance`: plays the whole balance set (BalancePlan.h) in child processes of this
// program, each an autoplayed headless run on a fresh save of its own, many at once, and writes
// the table (BalanceTable.h) to the terminal and to files:
//   DIR/balance.txt   the table as text
//   DIR/balance.csv   one line per level
//   DIR/runs.csv      one line per run
//   DIR/failed/       the end of the standard error of each run that failed
// A child that crashes, hangs past the wall-clock limit or prints no outcome line becomes a failed
// row; the rest of the set goes on.
#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/balance/BalanceTable.h"

namespace app {

struct BalanceOptions {
    int seeds = 20;
    std::vector<float> skills;   // who plays each level; empty: the four people, novice to expert
    BotHands hands = BotHands::Touch;
    int jobs = 0;                // 0: one per core
    std::filesystem::path out = "balance";
    double runTimeoutSeconds = 300;  // wall clock, per child
    std::optional<std::filesystem::path> assets;
    BalanceBand band;
    std::filesystem::path program;  // empty: this program
    bool terminal = false;          // draw the progress bar (stderr is a terminal)
};

struct BalanceCommandLine {
    BalanceOptions options;
    bool help = false;
    std::string error;  // empty: fine
};

// Whether the arguments ask for a balance run.
bool asksForBalance(std::span<const char* const> args);
// `args` without the program name, "--balance" among them.
BalanceCommandLine parseBalanceCommandLine(std::span<const char* const> args);
std::string balanceUsageText();

// Runs the set; the table goes to `out`, progress and problems to `err`. Returns the exit status
// (0 when the set was played, whatever it found).
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err,
               const std::atomic<int>* stopSignal = nullptr);

}  // namespace app
