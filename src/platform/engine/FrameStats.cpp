/*
 * Accumulates frame timings into running totals and a histogram with geometrically growing
 * buckets, then derives averages and percentiles on request. Recording only updates counters, so
 * memory stays constant however long the run is; the cost is that percentiles are approximate. The
 * report reads the same totals through the public getters and changes nothing.
 */
#include "platform/engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

std::string_view framePhaseName(FramePhase phase) {
    // Indexed by enum value, so the order must match FramePhase. A missing name would still
    // compile and leave an empty view at the end.
    static constexpr std::array<std::string_view, kFramePhaseCount> kNames = {
        "clock",           "scene change",    "start",     "input",
        "per-frame hooks", "scheduled calls", "sequences", "simulation",
        "late per-frame",  "end of frame",    "draw"};
    return kNames[static_cast<std::size_t>(phase)];
}

std::size_t FrameStats::bucketOf(std::uint64_t nanos) {
    // Keeps zero and tiny times away from the logarithm, whose negative result could not be cast
    // to an unsigned index.
    if (static_cast<double>(nanos) <= kFirstNanos) return 0;
    // 200 ns gives ln 2 / ln 1.06, about 11.9, hence bucket 11. Times beyond the range share the
    // last bucket.
    const double b = std::log(static_cast<double>(nanos) / kFirstNanos) / std::log(kRatio);
    return std::min(kBuckets - 1, static_cast<std::size_t>(b));
}

void FrameStats::addFrame(Clock::duration spent, double gameSeconds,
                          std::optional<std::uint64_t> allocations) {
    const auto nanos = static_cast<std::uint64_t>(std::max<Clock::rep>(0, spent.count()));
    ++frames_;
    ++histogram_[bucketOf(nanos)];
    maxNanos_ = std::max(maxNanos_, nanos);
    gameSeconds_ += gameSeconds;
    frameSeconds_ += static_cast<double>(nanos) / 1e9;
    if (allocations) {
        countedAllocations_ = true;
        allocations_ += *allocations;
        if (*allocations) ++framesThatAllocated_;
    }
}

double FrameStats::percentileMillis(double fraction) const {
    if (frames_ == 0) return 0;
    // Nearest rank: with 200 frames, 0.99 asks for the 198th fastest.
    const auto rank = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(frames_)));
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        seen += histogram_[b];
        // A rank of at least 1 stops fraction 0 from matching an empty first bucket.
        if (seen >= std::max<std::uint64_t>(rank, 1)) {
            // The bucket's middle, never above the largest frame seen.
            const double nanos = kFirstNanos * std::pow(kRatio, static_cast<double>(b) + 0.5);
            return std::min(nanos, static_cast<double>(maxNanos_)) / 1e6;
        }
    }
    return maxMillis();
}

double FrameStats::meanPhaseMillis(FramePhase phase) const {
    if (frames_ == 0) return 0;
    return static_cast<double>(phaseNanos_[static_cast<std::size_t>(phase)]) / 1e6 /
           static_cast<double>(frames_);
}

double FrameStats::gameSecondsPerWallSecond() const {
    // Without a measured wall time, the summed frame times stand in, which leave out waits between
    // frames.
    const double wall = wallSeconds_ > 0 ? wallSeconds_ : frameSeconds_;
    return wall > 0 ? gameSeconds_ / wall : 0;
}

std::optional<double> FrameStats::allocationsPerFrame() const {
    // No value means never counted, as distinct from a counted zero.
    if (!countedAllocations_ || frames_ == 0) return std::nullopt;
    return static_cast<double>(allocations_) / static_cast<double>(frames_);
}

std::string FrameStats::report() const {
    std::string out;
    char line[160];
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof(line), format, values...);
        out += line;
    };
    add("frames: %lld\n", frames_);
    add("game seconds per wall second: %.2f\n", gameSecondsPerWallSecond());
    add("frame time: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", percentileMillis(0.5), percentileMillis(0.99),
        maxMillis());
    out += "time per frame by phase (mean):\n";
    for (std::size_t p = 0; p < kFramePhaseCount; ++p) {
        const auto phase = static_cast<FramePhase>(p);
        // The name is copied because %s needs a terminated string, which a string_view does not
        // promise.
        add("  %-16s %.3f ms\n", std::string(framePhaseName(phase)).c_str(), meanPhaseMillis(phase));
    }
    if (const auto perFrame = allocationsPerFrame())
        add("heap allocations per frame: %.2f (%llu frames allocated)\n", *perFrame,
            static_cast<unsigned long long>(framesThatAllocated_));
    return out;
}

}  // namespace engine
