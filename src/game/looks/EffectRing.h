#pragma once
// A fixed ring of effect slots (tracers, puffs) that effects take in turn: a new one takes the
// slot used longest ago, so the ring never grows and nothing is allocated once it is made. A
// burst longer than the ring reuses its own first slots, which have faded by then or are the
// least missed.
#include <cstddef>
#include <vector>

namespace game {

class EffectRing {
  public:
    explicit EffectRing(std::size_t size = 0) : startedAt_(size, kNever) {}

    std::size_t size() const { return startedAt_.size(); }
    // The slot a new effect takes, marked as started at `now`. The ring must not be empty.
    std::size_t take(double now) {
        const std::size_t slot = next_;
        next_ = (next_ + 1) % startedAt_.size();
        startedAt_[slot] = now;
        return slot;
    }
    // Seconds since slot `slot` was taken (a slot never taken is very old).
    double age(std::size_t slot, double now) const { return now - startedAt_[slot]; }

  private:
    static constexpr double kNever = -1e9;
    std::vector<double> startedAt_;
    std::size_t next_ = 0;
};

}  // namespace game
