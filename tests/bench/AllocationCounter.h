#pragma once

#include <cstdint>

namespace bench {

// Counts the heap allocations made on this thread while it lives (the benchmarks binary replaces
// the global allocator; outside such a scope the allocator only passes calls on to malloc).
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    int64_t allocations() const;

private:
    int64_t m_start;
    bool m_outer;
};

} // namespace bench
