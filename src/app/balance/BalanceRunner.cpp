#include "app/balance/BalanceRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AssetsFolder.h"
#include "app/Session.h"
#include "app/balance/BalanceProgress.h"
#include "app/balance/ChildPool.h"
#include "platform/engine/Scene.h"

namespace app {
namespace {

constexpr int kMostSeeds = 100000;

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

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
        tail = newline == std::string_view::npos ? std::string_view() : tail.substr(newline + 1);
        if (line.empty()) continue;
        last = line;
        if (line.starts_with("SUMMARY:")) summary = line;
        if (line.starts_with("deathmode:")) complaint = line;
    }
    return std::string(!summary.empty() ? summary : !complaint.empty() ? complaint : last);
}

// The row of one child's end: its report when it ended well with the outcome of the run it was
// asked for, else why not.
BalanceRow rowOf(const BalanceRun& run, const ChildEnd& end) {
    BalanceRow row{run.level, run.seed, std::nullopt, {}};
    if (end.kind != ChildEnd::Kind::Exited || end.status != kExitOk) {
        row.failure = end.describe();
        if (const std::string gist = errorGist(end.errorTail); !gist.empty()) row.failure += ": " + gist;
        return row;
    }
    std::string why;
    std::optional<RunReport> report = RunReport::lastIn(end.output, &why);
    if (!report) {
        row.failure = "bad outcome: " + why;
    } else if (report->mode != run.level.mode || report->level != run.level.level || report->seed != run.seed) {
        row.failure = "the outcome is of another run: " + report->line();
    } else {
        row.report = std::move(report);
    }
    return row;
}

// Written beside and renamed into place, so that an old table is never left half overwritten.
bool writeFile(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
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

std::string failedFileName(const BalanceRow& row) {
    return std::string(modeWord(row.level.mode)) + "-" + std::to_string(row.level.level) + "-seed" +
           std::to_string(row.seed) + ".txt";
}

}  // namespace

bool asksForBalance(std::span<const char* const> args) {
    for (const char* arg : args)
        if (std::string_view(arg) == "--balance") return true;
    return false;
}

std::string balanceUsageText() {
    return "usage: deathmode --balance [options]\n"
           "  plays every level of every mission map, survival and team deathmatch with the autoplay\n"
           "  bot, each over several seeds, in child processes, and writes the balance table\n"
           "  --seeds K           seeds per level, 1.. (default 20)\n"
           "  --skill S           the bot's skill, 0 to 1 (default: the bot's own)\n"
           "  --jobs J            runs at once (default: one per core)\n"
           "  --out DIR           where the table goes (default ./balance): balance.txt, balance.csv,\n"
           "                      runs.csv, failed/\n"
           "  --run-timeout S     wall-clock seconds a run may take before it is killed (default 300)\n"
           "  --assets DIR        the assets folder the runs play\n";
}

BalanceCommandLine parseBalanceCommandLine(std::span<const char* const> args) {
    BalanceCommandLine result;
    BalanceOptions& o = result.options;
    auto fail = [&](std::string why) {
        if (result.error.empty()) result.error = std::move(why);
    };
    for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) {
                fail(std::string(arg) + " needs a value");
                return std::nullopt;
            }
            return std::string_view(args[++i]);
        };
        if (arg == "--balance" || arg == "--help" || arg == "-h") {
            if (inlineValue) fail(std::string(arg) + " takes no value");
            if (arg != "--balance") result.help = true;
        } else if (arg == "--seeds") {
            int n = 0;
            if (auto v = value(); v && (!parseNumber(*v, n) || n < 1 || n > kMostSeeds))
                fail("--seeds needs a whole number from 1 to " + std::to_string(kMostSeeds) + ", not '" +
                     std::string(*v) + "'");
            else if (v)
                o.seeds = n;
        } else if (arg == "--skill") {
            float s = 0;
            if (auto v = value(); v && (!parseNumber(*v, s) || !(s >= 0 && s <= 1)))
                fail("--skill needs a number from 0 to 1, not '" + std::string(*v) + "'");
            else if (v)
                o.skill = s;
        } else if (arg == "--jobs") {
            int n = 0;
            if (auto v = value(); v && (!parseNumber(*v, n) || n < 1 || n > 1024))
                fail("--jobs needs a whole number from 1 to 1024, not '" + std::string(*v) + "'");
            else if (v)
                o.jobs = n;
        } else if (arg == "--run-timeout") {
            double s = 0;
            if (auto v = value(); v && (!parseNumber(*v, s) || !(s > 0) || !std::isfinite(s)))
                fail("--run-timeout needs a number of seconds above 0, not '" + std::string(*v) + "'");
            else if (v)
                o.runTimeoutSeconds = s;
        } else if (arg == "--out" || arg == "--assets") {
            auto v = value();
            if (v && v->empty()) fail(std::string(arg) + " needs a non-empty value");
            else if (v && arg == "--out")
                o.out = std::filesystem::path(*v);
            else if (v)
                o.assets = std::filesystem::path(*v);
        } else {
            fail("'" + std::string(arg) + "' does not go with --balance (it takes --seeds, --skill, --jobs, --out, "
                 "--run-timeout, --assets)");
        }
    }
    return result;
}

int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err,
               const std::atomic<bool>* interrupt) {
    const AssetsFolder assets = findAssetsFolder(options.assets);
    if (!assets.error.empty()) {
        err << "deathmode: " << assets.error << "\n";
        return kExitBadUsage;
    }
    std::vector<BalanceLevel> levels;
    try {
        levels = balanceLevels(assets.path);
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
    std::filesystem::create_directories(options.out / "failed", ec);
    if (ec) {
        err << "deathmode: --out " << options.out.string() << ": " << ec.message() << "\n";
        return kExitFailed;
    }
    // One fresh save per run, in a folder of this run's own that goes at the end.
    std::string savesTemplate = (std::filesystem::temp_directory_path() / "deathmode-balance-XXXXXX").string();
    if (!::mkdtemp(savesTemplate.data())) {
        err << "deathmode: cannot make a folder for the runs' saves in " << std::filesystem::temp_directory_path()
            << "\n";
        return kExitFailed;
    }
    const std::filesystem::path saves = savesTemplate;

    const std::vector<BalanceRun> runs = balanceRuns(levels, options.seeds);
    const ChildSetup setup{program, std::filesystem::absolute(assets.path), options.skill};
    std::vector<std::vector<std::string>> commands;
    commands.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        commands.push_back(childCommand(setup, runs[i], saves / ("run-" + std::to_string(i) + ".sqlite")));

    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    err << "balance: " << levels.size() << " levels x " << options.seeds << " seeds = " << runs.size()
        << " runs, " << jobs << " at once\n";
    std::vector<std::optional<BalanceRow>> slots(runs.size());
    std::size_t done = 0, failed = 0;
    BalanceProgress progress(err, options.terminal, runs.size());
    const auto started = std::chrono::steady_clock::now();
    ChildPool pool({.jobs = jobs, .timeoutSeconds = options.runTimeoutSeconds, .interrupt = interrupt});
    const std::size_t notRun = pool.run(commands, [&](std::size_t index, const ChildEnd& end) {
        if (end.kind == ChildEnd::Kind::Stopped) return;  // neither played nor failed
        BalanceRow row = rowOf(runs[index], end);
        if (!row.report) {
            ++failed;
            std::string text = "command:";
            for (const std::string& arg : commands[index]) text += " " + arg;
            text += "\n" + row.failure + "\n--- the end of its standard error ---\n" + end.errorTail;
            writeFile(options.out / "failed" / failedFileName(row), text, err);
        }
        slots[index] = std::move(row);
        ++done;
        progress.update(done, failed);
    });
    progress.finish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::filesystem::remove_all(saves, ec);

    std::vector<BalanceRow> rows;
    for (std::optional<BalanceRow>& slot : slots)
        if (slot) rows.push_back(std::move(*slot));
    const std::vector<LevelSummary> summaries = summarize(rows, options.band);

    std::ostringstream table;
    table << "balance: " << levels.size() << " levels x " << options.seeds << " seeds, skill "
          << (options.skill ? shortestText(*options.skill) : std::string("default")) << ", " << rows.size()
          << " runs in " << static_cast<long long>(std::lround(wall)) << " s wall time on " << jobs << " jobs\n";
    writeTextTable(table, summaries, rows);
    std::size_t outOfBand = 0;
    for (const LevelSummary& s : summaries) outOfBand += !s.flags.empty();
    table << outOfBand << " of " << summaries.size() << " levels out of band\n";
    std::ostringstream levelCsv, runCsv;
    writeLevelCsv(levelCsv, summaries);
    writeRunCsv(runCsv, rows);
    out << table.str();
    const bool written = writeFile(options.out / "balance.txt", table.str(), err) &&
                         writeFile(options.out / "balance.csv", levelCsv.str(), err) &&
                         writeFile(options.out / "runs.csv", runCsv.str(), err);
    if (notRun || (interrupt && interrupt->load())) {
        err << "balance: interrupted; the table holds the " << rows.size() << " runs that ended\n";
        return kExitInterrupted;
    }
    return written ? kExitOk : kExitFailed;
}

}  // namespace app
