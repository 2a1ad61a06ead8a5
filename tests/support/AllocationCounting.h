#pragma once
// Counts heap allocations while frames run, for the tests that hold a steady state to "nothing per
// frame". It replaces the program's operator new, so exactly one source file of a test program may
// include it. The sanitizers bring their own allocator and replacing operator new beside it mismatches
// the pairs: there kCountsAllocations is false and the tests skip.
#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {

namespace allocation_detail {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
}  // namespace allocation_detail

// The heap allocations made between its construction and Count() (or its end).
class AllocationScope {
public:
    AllocationScope() {
        allocation_detail::allocations = 0;
        allocation_detail::counting = true;
    }
    ~AllocationScope() { allocation_detail::counting = false; }
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    long Count() const { return allocation_detail::allocations.load(); }
};

}  // namespace testing_support

#if defined(SS_SANITIZED)
namespace testing_support {
inline constexpr bool kCountsAllocations = false;
}
#else
namespace testing_support {
inline constexpr bool kCountsAllocations = true;
}

void* operator new(std::size_t size) {
    using namespace testing_support::allocation_detail;
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// GCC sees the free() of memory it believes came from new and warns, though this new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}
#endif
