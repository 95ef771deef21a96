// Replaces the global allocation functions with ones that count each allocation
// on the thread that makes it. Linked only into programs that ask for it (this
// folder is left out of the engine library).
#include <cstdlib>
#include <new>

#include "platform/engine/AllocationCount.h"

namespace {

// Each thread has its own counter, so counting needs no lock or atomic. It goes up with each
// request and is not lowered by a delete, so a caller measures a stretch of code by the difference
// between two readings.
thread_local std::uint64_t allocations = 0;  // constant-initialised: safe inside operator new

// Reads the counter of the thread that calls it, so the reading must be taken on the thread being
// measured.
std::uint64_t allocationsHere() {
    return allocations;
}

// The comma expression stores the function's address while this file's statics are initialised,
// and the bool exists just to give that assignment a place to run.
[[maybe_unused]] const bool installed = (engine::detail::threadAllocationCounter = &allocationsHere, true);

// Counts before asking for memory, so a failed request counts too. Zero bytes become one, because
// malloc(0) may return null, which orThrow() would take for exhaustion.
void* allocate(std::size_t size) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    ++allocations;
    const auto a = static_cast<std::size_t>(alignment);
    // Rounds up to whole alignment units: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(a, (size + a - 1) / a * a);  // the size must be a multiple
}

// The throwing forms pass their result through here; the nothrow forms skip it and hand the null
// to their caller.
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

// Both malloc and aligned_alloc memory is released with free, so the sized, aligned and nothrow
// forms below can all ignore their extra arguments.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
