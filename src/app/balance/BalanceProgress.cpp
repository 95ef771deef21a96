/*
 * Shows how many runs have ended, as a redrawn bar or as occasional lines. The caller keeps the
 * counts and passes running totals to update(), then calls finish() once; the object remembers
 * only what it last showed and when it was built.
 */
#include "app/balance/BalanceProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {
namespace {

constexpr std::size_t kBarWidth = 30;
// Redraws closer together than this would only cost the terminal time.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string duration(double seconds) {
    // Rounds before splitting, so 59.6 gives "1m0s".
    const long long s = std::llround(std::max(seconds, 0.0));
    return s >= 60 ? std::to_string(s / 60) + "m" + std::to_string(s % 60) + "s" : std::to_string(s) + "s";
}

}  // namespace

BalanceProgress::BalanceProgress(std::ostream& out, bool terminal, std::size_t total)
    : out_(out), terminal_(terminal), total_(total) {}

std::string BalanceProgress::barText(std::size_t done, std::size_t total, std::size_t failed, double secondsLeft) {
    // 7 of 20 fills 10 of 30 places. `done` must not exceed `total`, or the count of dots would
    // wrap.
    const std::size_t filled = total ? done * kBarWidth / total : kBarWidth;
    std::string text = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(total) + " runs";
    if (failed) text += ", " + std::to_string(failed) + " failed";
    if (done < total && done > 0) text += ", about " + duration(secondsLeft) + " left";
    return text;
}

void BalanceProgress::update(std::size_t done, std::size_t failed) {
    const auto now = std::chrono::steady_clock::now();
    if (terminal_) {
        // The first and last draws skip the limit, so the bar ends full.
        if (drawn_ && done < total_ && now - lastDrawn_ < kRedrawInterval) return;
        const double elapsed = std::chrono::duration<double>(now - started_).count();
        // 10 of 40 runs in 60 s leaves 180 s; parallel runs are already reflected in the elapsed
        // time.
        const double left = done ? elapsed / static_cast<double>(done) * static_cast<double>(total_ - done) : 0;
        out_ << "\r" << barText(done, total_, failed, left) << "\x1b[K" << std::flush;
        lastDrawn_ = now;
        drawn_ = true;
        return;
    }
    // With 25 runs, the third is the first to print.
    const std::size_t tenth = total_ ? done * 10 / total_ : 10;
    if (tenth <= lastTenth_ && done < total_) return;
    lastTenth_ = tenth;
    out_ << "balance: " << done << "/" << total_ << " runs done";
    if (failed) out_ << ", " << failed << " failed";
    out_ << "\n" << std::flush;
}

void BalanceProgress::finish() {
    if (terminal_ && drawn_) out_ << "\n" << std::flush;
}

}  // namespace app
