#pragma once
// Runs child processes, at most `jobs` at once, each from an argv (no shell: nothing in an
// argument is interpreted), and hands each one's end to the caller as it happens: its exit, the
// whole standard output and the end of its standard error. A child that runs longer than the wall
// clock limit is killed and reported as timed out; one that crashes or cannot start is reported so,
// and the others go on. Standard input is /dev/null; the environment is the caller's; each child
// runs in a process group of its own, so a terminal's Ctrl-C reaches the caller only.
//
// When `stopSignal` is set no further child starts, those running are killed, and run() returns
// the number of children that never ran. Units: wall-clock seconds. One thread.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace app {

struct ChildEnd {
    enum class Kind {
        Exited,     // `status` is the exit code
        Signalled,  // `status` is the signal that ended it
        TimedOut,   // killed at the wall-clock limit
        Stopped,    // killed because the caller was interrupted
        NotStarted  // `error` says why (no such program, no more processes)
    };
    Kind kind = Kind::NotStarted;
    int status = 0;
    std::string output;     // standard output, whole
    std::string errorTail;  // the last kErrorTailBytes of standard error
    std::string error;
    double wallSeconds = 0;

    // "exit status 2", "signal 11 (Segmentation fault)", "timed out after 300 s", "did not start: ..."
    std::string describe() const;
};

class ChildPool {
  public:
    static constexpr std::size_t kErrorTailBytes = 4096;

    struct Options {
        int jobs = 1;                 // at least 1
        double timeoutSeconds = 300;  // per child, > 0
        const std::atomic<int>* stopSignal = nullptr;  // a signal's number once one asks to stop
    };
    // Called on the caller's thread as each child ends, with its index in `commands`.
    using EndHandler = std::function<void(std::size_t index, const ChildEnd& end)>;

    explicit ChildPool(Options options);

    // Returns how many of `commands` did not run (0 unless interrupted).
    std::size_t run(const std::vector<std::vector<std::string>>& commands, const EndHandler& ended);

  private:
    Options options_;
};

}  // namespace app
