/*
 * Replaces the global operator new and delete so that a test can make one chosen allocation of its
 * own thread fail. FailNthAllocation arms a countdown, Allocate runs it down, and AllocationFailed
 * reads the outcome and disarms it.
 */
#include "FailingNew.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

// The bounds of the program's own code, from the linker.
extern "C" char __executable_start;
extern "C" char etext;

namespace testsupport {
namespace {

thread_local int t_nCountdown = 0;  // allocations left before the failing one; 0 disarmed
thread_local bool t_bFailed = false;

// Compares the return address with the program's text, so allocations made by code in shared
// libraries are not counted.
bool FromProgram(const void* pCaller) {
    return pCaller >= &__executable_start && pCaller < &etext;
}

void* Allocate(std::size_t nBytes, const void* pCaller) noexcept {
    // The caller is checked before the decrement, so foreign allocations use up no count. Armed
    // with 2, the first allocation succeeds, the second fails, and the 0 then lets later ones
    // through.
    if (t_nCountdown > 0 && FromProgram(pCaller) && --t_nCountdown == 0) {
        t_bFailed = true;
        return nullptr;
    }
    // malloc(0) may return null, which would look like a failure.
    return std::malloc(nBytes == 0 ? 1 : nBytes);
}

void* AllocateOrThrow(std::size_t nBytes, const void* pCaller) {
    void* p = Allocate(nBytes, pCaller);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void FailNthAllocation(int n) {
    t_nCountdown = n > 0 ? n : 0;
    t_bFailed = false;
}

bool AllocationFailed() {
    const bool bFailed = t_bFailed;
    t_nCountdown = 0;
    t_bFailed = false;
    return bFailed;
}

void EveryAllocationFails(const std::function<int()>& call, const std::function<void(int, bool)>& check) {
    // A call with three allocations runs four times: n = 1 to 3 each fail one, and n = 4 completes
    // and ends the loop.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 20000) << "the call never ends without failing";
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        FailNthAllocation(n);
        const int nResult = call();
        // Disarmed before the check, whose own allocations must not fail.
        const bool bFailed = AllocationFailed();
        check(nResult, bFailed);
        if (!bFailed) {
            EXPECT_GT(n, 1) << "the call made no allocation of its own: nothing was tried";
            return;
        }
    }
}

}  // namespace testsupport

void* operator new(std::size_t nBytes) {
    // The address has to be taken in the operator itself, where level 0 is the code that asked for
    // memory.
    return testsupport::AllocateOrThrow(nBytes, __builtin_return_address(0));
}
void* operator new[](std::size_t nBytes) {
    return testsupport::AllocateOrThrow(nBytes, __builtin_return_address(0));
}
void* operator new(std::size_t nBytes, const std::nothrow_t&) noexcept {
    return testsupport::Allocate(nBytes, __builtin_return_address(0));
}
void* operator new[](std::size_t nBytes, const std::nothrow_t&) noexcept {
    return testsupport::Allocate(nBytes, __builtin_return_address(0));
}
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
