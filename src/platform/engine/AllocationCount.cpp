/*
 * Reads the calling thread's allocation count through a function pointer, which stays null when no
 * counter is installed.
 */
#include "platform/engine/AllocationCount.h"

namespace engine {

namespace detail {
// Constant initialization means no later startup code resets a counter installed early.
constinit AllocationCounter threadAllocationCounter = nullptr;
}  // namespace detail

std::optional<std::uint64_t> allocationsOnThisThread() {
    if (!detail::threadAllocationCounter) return std::nullopt;
    return detail::threadAllocationCounter();
}

}  // namespace engine
