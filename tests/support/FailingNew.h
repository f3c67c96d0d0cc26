#pragma once

// Allocation failures on demand, for tests of what code does when memory runs out. A test program that links
// the orvane_failing_new objects replaces the global operator new and delete: once armed on a thread, the n-th
// allocation on that thread fails (std::bad_alloc, or nullptr for the nothrow forms). Other threads never fail.
// Only allocations made by the program's own code count (what it links statically, the library under test);
// the shared libraries it calls allocate normally, so a test meets its own library's handling, not theirs.

#include <functional>

namespace testsupport {

// Arms this thread: the n-th allocation from now on (1: the next one) fails; 0 disarms.
void FailNthAllocation(int n);
// Whether the armed allocation failed since FailNthAllocation; disarms this thread either way.
bool AllocationFailed();

// Runs call with allocation n failing for n = 1, 2, ... until a run does not reach the failing allocation;
// check(result, failed) after each run, with nothing armed. A call that makes no allocation of its own fails
// the test (nothing would have been tried).
void EveryAllocationFails(const std::function<int()>& call, const std::function<void(int, bool)>& check);

}  // namespace testsupport
