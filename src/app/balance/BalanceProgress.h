#pragma once
// The balance runner's progress: on a terminal a bar redrawn in place, otherwise (a log, a pipe)
// a plain line at every tenth of the runs, so that a log is not flooded with redraws.
#include <chrono>
#include <cstddef>
#include <ostream>

namespace app {

class BalanceProgress {
  public:
    BalanceProgress(std::ostream& out, bool terminal, std::size_t total);

    void update(std::size_t done, std::size_t failed);
    // Ends the bar's line.
    void finish();

    // The bar's text for `done` of `total` runs, without the carriage return (for tests).
    static std::string barText(std::size_t done, std::size_t total, std::size_t failed, double secondsLeft);

  private:
    std::ostream& out_;
    bool terminal_;
    std::size_t total_;
    std::size_t lastTenth_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
    bool drawn_ = false;
};

}  // namespace app
