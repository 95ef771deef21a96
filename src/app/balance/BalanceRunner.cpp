/*
 * Reads the command line of a balance run and plays the whole set, one child process per run.
 * runBalance first settles everything that can fail early (assets, modes, program file, output
 * folder, save folder), then builds the runs and their commands as two lists with the same
 * indexes. ChildPool hands back each child's end with its index, rowOf turns that end into a row,
 * and the row goes into the slot of that index. Once the pool returns, the filled slots are
 * summarized, printed and written as three files. A stop signal cuts the set short, but what was
 * played by then is still written.
 */
#include "app/balance/BalanceRunner.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/OptionReader.h"
#include "app/Session.h"
#include "app/balance/BalanceProgress.h"
#include "app/balance/ChildPool.h"
#include "platform/engine/Scene.h"

namespace app {
namespace {

// These caps serve the parser's range checks and its error texts; runBalance itself takes the
// numbers in its options as they come.
constexpr int kMostSeeds = 100000;
constexpr int kMostJobs = 1024;

// The kernel's link to the running executable. On an error the path comes back empty, which
// runBalance reports as a failure before it starts anything.
std::filesystem::path thisProgram() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// The line of a child's standard error that says most about how it ended: a sanitizer's summary,
// else the program's own last complaint, else its last line.
std::string errorGist(std::string_view tail) {
    std::string_view summary, complaint, last;
    while (!tail.empty()) {
        const std::size_t newline = tail.find('\n');
        std::string_view line = tail.substr(0, newline);
        // The last line may lack a newline. It then has to empty the tail here, since npos + 1
        // wraps to 0 and the loop would read the same line without end.
        tail = newline == std::string_view::npos ? std::string_view() : tail.substr(newline + 1);
        if (line.empty()) continue;
        last = line;
        // Later matches overwrite earlier ones, so the last summary and the last complaint in the
        // tail are the ones kept.
        if (line.starts_with("SUMMARY:")) summary = line;
        if (line.starts_with("deathmode:")) complaint = line;
    }
    return std::string(!summary.empty() ? summary : !complaint.empty() ? complaint : last);
}

// The row of one child's end: its report when it ended well with the outcome of the run it was
// asked for, else why not.
BalanceRow rowOf(const BalanceRun& run, const ChildEnd& end) {
    BalanceRow row{run.level, run.seed, std::nullopt, {}, run.skill};
    // Output is read only after a normal exit with kExitOk. A child that printed a report and then
    // ended badly is still a failed row.
    if (end.kind != ChildEnd::Kind::Exited || end.status != kExitOk) {
        row.failure = end.describe();
        if (const std::string gist = errorGist(end.errorTail); !gist.empty()) row.failure += ": " + gist;
        return row;
    }
    std::string why;
    std::optional<RunReport> report = RunReport::lastIn(end.output, &why);
    if (!report) {
        // A report that parses can still answer another request: asked for seed 7, a report of
        // seed 8 would be counted under the wrong run. Such a row fails, with the reported line as
        // its reason.
        row.failure = "bad outcome: " + why;
    } else if (report->mode != run.level.mode->name || report->level != run.level.level ||
               report->seed != run.seed || !isPerson(report->skill, run.skill)) {
        row.failure = "the outcome is of another run: " + report->line();
    } else {
        // From here on the presence of a report is what tells a played run from a failed one, so
        // the failure text stays empty.
        row.report = std::move(report);
    }
    return row;
}

// Written beside and renamed into place, so that an old table is never left half overwritten.
bool writeFile(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
    // The partial file sits in the same folder as its target (balance.txt.partial beside
    // balance.txt), so the rename stays within one file system and replaces the old file in one
    // step.
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushing brings a write error, such as a full disk, to light here. Left to the
        // destructor it would go unnoticed and a cut file would be renamed into place. The
        // enclosing block closes the file before that rename.
        if (!file.flush()) {
            err << "deathmode: could not write " << partial.string() << "\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) err << "deathmode: could not write " << path.string() << ": " << ec.message() << "\n";
    return !ec;
}

// Mode, level, skill and seed together name the run, as in sand-city-3-casual-seed7.txt. A later
// set written to the same folder replaces the file of the same run.
std::string failedFileName(const BalanceRow& row) {
    return row.level.mode->name + "-" + std::to_string(row.level.level) + "-" + skillText(row.skill) + "-seed" +
           std::to_string(row.seed) + ".txt";
}

}  // namespace

// Looks at each argument as a whole and in any position, without parsing the others.
bool asksForBalance(std::span<const char* const> args) {
    for (const char* arg : args)
        if (std::string_view(arg) == "--balance") return true;
    return false;
}

std::string balanceUsageText() {
    return "usage: deathmode --balance [options]\n"
           "  plays every level of every game mode (assets/modes.json) with the autoplay bot, each over\n"
           "  several seeds, in child processes, and writes the balance table\n"
           "  --seeds K           seeds per level, 1.. (default 20)\n"
           "  --skill S[,S...]    who plays: novice, casual, skilled, expert or numbers 0 to 1\n"
           "                      (default: all four people)\n"
           "  --hands H           touch or mouse (default touch)\n"
           "  --jobs J            runs at once (default: one per core)\n"
           "  --out DIR           where the table goes (default ./balance): balance.txt, balance.csv,\n"
           "                      runs.csv, failed/\n"
           "  --run-timeout S     wall-clock seconds a run may take before it is killed (default 300)\n"
           "  --assets DIR        the assets folder the runs play\n";
}

// Options that are not given keep the defaults of BalanceOptions. The first thing a caller has to
// look at is the error: the options count only when it is empty.
BalanceCommandLine parseBalanceCommandLine(std::span<const char* const> args) {
    BalanceCommandLine result;
    BalanceOptions& o = result.options;
    OptionReader in(args);
    while (in.next()) {
        if (in.is("--balance")) {
            // The flag is still among the arguments, so it has to be consumed here or it would end
            // in the last branch as an unknown option.
            in.flag();
        } else if (in.is("--help") || in.is("-h")) {
            result.help = in.flag();
        } else if (in.is("--seeds")) {
            in.number(o.seeds, between(1, kMostSeeds),
                      "a whole number from 1 to " + std::to_string(kMostSeeds));
        } else if (in.is("--skill")) {
            readSkills(in, o.skills);
        } else if (in.is("--hands")) {
            // Read into a separate optional, so that a bad word leaves the default hands in place.
            std::optional<BotHands> hands;
            if (readHands(in, hands)) o.hands = *hands;
        } else if (in.is("--jobs")) {
            in.number(o.jobs, between(1, kMostJobs),
                      "a whole number from 1 to " + std::to_string(kMostJobs));
        } else if (in.is("--run-timeout")) {
            in.number(o.runTimeoutSeconds, above(0.0), "a number of seconds above 0");
        } else if (in.is("--out")) {
            if (const auto v = in.nonEmptyValue()) o.out = std::filesystem::path(*v);
        } else if (in.is("--assets")) {
            if (const auto v = in.nonEmptyValue()) o.assets = std::filesystem::path(*v);
        } else {
            // The list of options in this text is kept by hand: a new branch above needs its name
            // added here and in the usage text.
            in.fail("'" + std::string(in.option()) +
                    "' does not go with --balance (it takes --seeds, --skill, --hands, --jobs, --out, "
                    "--run-timeout, --assets)");
        }
    }
    result.error = in.error();
    return result;
}

// Missing assets return kExitBadUsage and other setup problems kExitFailed, both before a child
// starts. Failed runs and flagged levels do not change the status; a stop or a table file that
// cannot be written does.
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err,
               const std::atomic<int>* stopSignal) {
    const AssetsFolder assets = findAssetsFolder(options.assets);
    if (!assets.error.empty()) {
        err << "deathmode: " << assets.error << "\n";
        return kExitBadUsage;
    }
    // Declared outside the try block because the levels are used to the end of the function and
    // each refers to its mode by pointer.
    game::ModeTable modes;
    std::vector<BalanceLevel> levels;
    try {
        modes = game::ModeTable::fromFile(assets.path / "modes.json");
        levels = balanceLevels(assets.path, modes);
    } catch (const engine::SceneError& e) {
        err << "deathmode: " << e.what() << "\n";
        return kExitFailed;
    }
    const std::filesystem::path program = options.program.empty() ? thisProgram() : options.program;
    if (program.empty()) {
        err << "deathmode: cannot find this program's own file to start the runs with\n";
        return kExitFailed;
    }
    std::error_code ec;
    // failed/ only once a run fails: an empty one would look like a record of something.
    std::filesystem::create_directories(options.out, ec);
    if (ec) {
        err << "deathmode: --out " << options.out.string() << ": " << ec.message() << "\n";
        return kExitFailed;
    }
    // One fresh save per run, in a folder of this run's own that goes at the end.
    std::string savesTemplate = (std::filesystem::temp_directory_path() / "deathmode-balance-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the string must be writable and its
    // path is taken only afterwards. The folder is made after the other checks, so that none of
    // their early returns leaves it behind.
    if (!::mkdtemp(savesTemplate.data())) {
        err << "deathmode: cannot make a folder for the runs' saves in " << std::filesystem::temp_directory_path()
            << "\n";
        return kExitFailed;
    }
    const std::filesystem::path saves = savesTemplate;

    const std::vector<float> skills =
        options.skills.empty() ? std::vector<float>(std::begin(kPeopleLevels), std::end(kPeopleLevels)) : options.skills;
    const std::vector<BalanceRun> runs = balanceRuns(levels, skills, options.seeds);
    // The assets path is made absolute so that it means the same folder whatever the working
    // directory of the process that opens it.
    const ChildSetup setup{program, std::filesystem::absolute(assets.path), options.hands};
    std::vector<std::vector<std::string>> commands;
    // Command i belongs to run i and gets its own save, run-0.sqlite for the first. The callback
    // below relies on this shared index.
    commands.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        commands.push_back(childCommand(setup, runs[i], saves / ("run-" + std::to_string(i) + ".sqlite")));

    // hardware_concurrency returns 0 when the count is unknown; the lower bound of 1 keeps the
    // pool able to run something.
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string people;
    for (const float skill : skills) people += (people.empty() ? "" : ", ") + skillText(skill);
    err << "balance: " << levels.size() << " levels x " << skills.size() << " skills x " << options.seeds
        << " seeds = " << runs.size() << " runs, " << jobs << " at once\n";
    // Children end in any order. Storing by index brings the rows back into the order of the plan,
    // which summarize keeps for the table. A slot that stays empty is a run that was not played to
    // an end.
    std::vector<std::optional<BalanceRow>> slots(runs.size());
    std::size_t done = 0, failed = 0;
    BalanceProgress progress(err, options.terminal, runs.size());
    const auto started = std::chrono::steady_clock::now();
    ChildPool pool({.jobs = jobs, .timeoutSeconds = options.runTimeoutSeconds, .stopSignal = stopSignal});
    // The callback changes the slots and both counters without a lock, so it depends on the pool
    // calling it for one child at a time.
    const std::size_t notRun = pool.run(commands, [&](std::size_t index, const ChildEnd& end) {
        if (end.kind == ChildEnd::Kind::Stopped) return;  // neither played nor failed
        BalanceRow row = rowOf(runs[index], end);
        if (!row.report) {
            ++failed;
            std::string text = "command:";
            for (const std::string& arg : commands[index]) text += " " + arg;
            text += "\n" + row.failure + "\n--- the end of its standard error ---\n" + end.errorTail;
            // The error is not looked at here: without the folder writeFile fails and reports it.
            // A lost record of a failure does not alter the exit status.
            std::error_code made;
            std::filesystem::create_directories(options.out / "failed", made);
            writeFile(options.out / "failed" / failedFileName(row), text, err);
        }
        slots[index] = std::move(row);
        ++done;
        progress.update(done, failed);
    });
    progress.finish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Only after the pool has returned, as the children's saves live here. A stopped set passes
    // here too, so its folder also goes.
    std::filesystem::remove_all(saves, ec);

    std::vector<BalanceRow> rows;
    for (std::optional<BalanceRow>& slot : slots)
        if (slot) rows.push_back(std::move(*slot));
    const std::vector<LevelSummary> summaries = summarize(rows, options.band);

    std::ostringstream table;
    table << "balance: " << levels.size() << " levels x " << options.seeds << " seeds, played by " << people
          << " (" << handsWord(options.hands) << "), " << rows.size() << " runs in "
          << static_cast<long long>(std::lround(wall)) << " s wall time on " << jobs << " jobs\n";
    writeTextTable(table, summaries, rows);
    std::size_t outOfBand = 0;
    // Adds one per summary with at least one flag, so a level with three flags counts once for
    // that skill.
    for (const LevelSummary& s : summaries) outOfBand += !s.flags.empty();
    table << outOfBand << " of " << summaries.size() << " levels and skills out of band\n";
    std::ostringstream levelCsv, runCsv;
    writeLevelCsv(levelCsv, summaries);
    writeRunCsv(runCsv, rows);
    // Printed before the files are written, so the table is seen even if the folder cannot take
    // it. The chain below stops at the first file that fails.
    out << table.str();
    const bool written = writeFile(options.out / "balance.txt", table.str(), err) &&
                         writeFile(options.out / "balance.csv", levelCsv.str(), err) &&
                         writeFile(options.out / "runs.csv", runCsv.str(), err);
    // Two signs of a stop: runs left unplayed, or a signal that came when every run had already
    // ended. Without a signal number SIGINT stands in. This status takes precedence over a failed
    // write.
    if (const int signal = stopSignal ? stopSignal->load() : 0; notRun || signal) {
        err << "balance: " << whatSignalDid(signal ? signal : SIGINT) << "; the table holds the "
            << rows.size() << " runs that ended\n";
        return exitStatusOfSignal(signal ? signal : SIGINT);
    }
    return written ? kExitOk : kExitFailed;
}

}  // namespace app
