#include <csignal>
#include <iostream>
#include <vector>

#include "app/Game.h"

namespace {

// Ctrl-C and termination end the run between frames, so saved progress is committed.
std::atomic<bool> interrupted{false};
extern "C" void onSignal(int) {
    interrupted.store(true);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::vector<const char*> args(argv + 1, argv + argc);
    return app::runMain(args, std::cout, std::cerr, &interrupted);
}
