#pragma once
// Counts the heap allocations the benchmark program makes through operator new (ours and the
// standard library's), so a benchmark can report what a steady-state frame allocates. The counting
// operator new lives in AllocationCounter.cpp and replaces the default one for the whole program.
#include <cstdint>

namespace bench {

// Allocations through operator new since the program started.
int64_t AllocationCount();

// Allocations made between its construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    int64_t Count() const { return AllocationCount() - _start; }

private:
    int64_t _start;
};

}  // namespace bench
