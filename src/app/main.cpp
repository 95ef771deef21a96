#include <signal.h>

#include <atomic>
#include <iostream>
#include <vector>

#include "app/Game.h"

namespace {

// Ctrl-C, termination and the terminal closing end the run between frames, so that saved
// progress is committed and its log folded before the program exits. The first signal counts.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void onSignal(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the disk and the window's calls carry on; frames check the flag
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    const std::vector<const char*> args(argv + 1, argv + argc);
    return app::runMain(args, std::cout, std::cerr, &stopSignal);
}
