#pragma once
// Heap allocations counted per thread, for the frame statistics and for the test
// that a steady frame allocates nothing. Counting needs the counting allocator
// (hooks/CountingAllocator.cpp) linked into the program: the tests take it, and
// `deathmode` does when built with DEATHMODE_COUNT_ALLOCATIONS=ON.
#include <cstdint>
#include <optional>

namespace engine {

// Allocations made on the calling thread so far; none when counting is not linked.
std::optional<std::uint64_t> allocationsOnThisThread();

namespace detail {
// Set by the counting allocator when it is linked.
using AllocationCounter = std::uint64_t (*)();
extern AllocationCounter threadAllocationCounter;
}  // namespace detail

}  // namespace engine
