#pragma once
// The program `deathmode` as a function, so tests can run it whole.
#include <atomic>
#include <ostream>
#include <span>

namespace app {

// `args` without the program name. Prints to `out` (help, prints, the scenario
// summary) and `err` (errors); returns the exit status (Session.h).
int runMain(std::span<const char* const> args, std::ostream& out, std::ostream& err,
            const std::atomic<bool>* interrupt = nullptr);

}  // namespace app
