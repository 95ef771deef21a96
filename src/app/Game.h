#pragma once
// The program `deathmode` as a function, so tests can run it whole.
#include <atomic>
#include <functional>
#include <ostream>
#include <span>

namespace engine {
class ComponentRegistry;
}

namespace app {

// Component types beyond the game's, added to the run's engine before its first scene (a test's
// own stand-ins, named in its scene files).
using MoreComponentTypes = std::function<void(engine::ComponentRegistry&)>;

// `args` without the program name. Prints to `out` (help, prints, the scenario
// summary) and `err` (errors); returns the exit status (Session.h).
// `stopSignal` is set from outside (a signal handler) to the signal that asks the run to end.
int runMain(std::span<const char* const> args, std::ostream& out, std::ostream& err,
            const std::atomic<int>* stopSignal = nullptr, const MoreComponentTypes& moreTypes = {});

}  // namespace app
