// The counting operator new behind AllocationCounter.h is the tests' one (this is the only file of
// the benchmark program that includes it); here it simply counts all the time.
#include "AllocationCounter.h"

#include "support/AllocationCounting.h"

int64_t bench::AllocationCount() {
    static const bool started = (testing_support::allocation_detail::counting = true);
    (void)started;
    return testing_support::allocation_detail::allocations.load(std::memory_order_relaxed);
}
