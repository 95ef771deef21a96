#pragma once
// Frame statistics of a run: frame count, game seconds per wall second, frame time
// p50/p99/max and the mean time of each of the engine's named frame phases, plus
// heap allocations per frame when the counting allocator is linked. Recording
// allocates nothing: frame times go into a fixed histogram (percentiles read to
// within 3%).
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FramePhase : std::uint8_t {
    Clock,
    SceneChange,
    Start,
    Input,
    Update,
    Scheduled,
    Sequences,
    Simulation,
    LateUpdate,
    EndOfFrame,
    Draw,
};
inline constexpr std::size_t kFramePhaseCount = 11;
std::string_view framePhaseName(FramePhase phase);

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;

    void addPhase(FramePhase phase, Clock::duration spent) {
        phaseNanos_[static_cast<std::size_t>(phase)] += static_cast<std::uint64_t>(spent.count());
    }
    // One whole frame: its wall time, the game seconds it advanced, and the heap
    // allocations it made on the engine's thread (none: not counted).
    void addFrame(Clock::duration spent, double gameSeconds, std::optional<std::uint64_t> allocations);
    // Wall time from the first frame to the last, frame loop waits included.
    void setWallSeconds(double seconds) { wallSeconds_ = seconds; }

    long long frames() const { return frames_; }
    double percentileMillis(double fraction) const;  // 0.5: the median frame
    double maxMillis() const { return static_cast<double>(maxNanos_) / 1e6; }
    double meanPhaseMillis(FramePhase phase) const;
    double gameSecondsPerWallSecond() const;
    std::optional<double> allocationsPerFrame() const;
    std::uint64_t framesThatAllocated() const { return framesThatAllocated_; }

    // The statistics as the run prints them at its end.
    std::string report() const;

  private:
    // Bucket b holds frames of about kFirstNanos × kRatio^b nanoseconds.
    static constexpr std::size_t kBuckets = 400;
    static constexpr double kFirstNanos = 100;  // 0.1 µs
    static constexpr double kRatio = 1.06;      // up to about 1.3 × 10^3 s
    static std::size_t bucketOf(std::uint64_t nanos);

    std::array<std::uint64_t, kFramePhaseCount> phaseNanos_{};
    std::array<std::uint32_t, kBuckets> histogram_{};
    long long frames_ = 0;
    std::uint64_t maxNanos_ = 0;
    double gameSeconds_ = 0;
    double frameSeconds_ = 0;
    double wallSeconds_ = 0;
    bool countedAllocations_ = false;
    std::uint64_t allocations_ = 0;
    std::uint64_t framesThatAllocated_ = 0;
};

}  // namespace engine
