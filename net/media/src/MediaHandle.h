#pragma once

#include <new>
#include <utility>

#include "netcommon/ThreadWrapper.h"
#include "streamora/streamora.h"

namespace streamora {

// Base of every object whose address the exports hand out as a handle (every channel family). It registers
// itself with the media manager for its whole life, so an export can tell a live handle from a stale or
// foreign value before it uses it.
class CMediaHandle {
public:
    CMediaHandle();
    virtual ~CMediaHandle();
    CMediaHandle(const CMediaHandle&) = delete;
    CMediaHandle& operator=(const CMediaHandle&) = delete;

    // The handle's own worker thread, from which its callbacks come (the search and download families); null
    // for the channels that run on the library's pool.
    virtual netcommon::CThreadWrapper* Worker() { return nullptr; }
};

// The object behind an export's handle argument: null for 0, -1 and any value that is not a live handle.
CMediaHandle* HandleFromValue(void* hHandle);

// Running out of memory on an export's path gives the export's failure code: an exception must never leave
// through the C interface (it would end the caller's program).

// What every Open export does: make() builds the object and sets it up; the handle goes out only when all of
// that worked. 0 with the handle; 1 and a NULL handle when make() gives nothing or memory runs out.
template <typename Make>
int OpenHandle(STREAMORA_HANDLE* phHandle, Make&& make) noexcept {
    if (phHandle == nullptr) return 1;
    *phHandle = nullptr;
    try {
        auto pObject = make();
        if (!pObject) return 1;
        *phHandle = static_cast<CMediaHandle*>(pObject.release());
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

// What an export taking a handle does: 1 for a value that is not a live handle of family T, nFailure when
// memory runs out inside fn, fn's result otherwise.
template <typename T, typename Fn>
int WithHandle(STREAMORA_HANDLE hHandle, Fn&& fn, int nFailure = 1) noexcept {
    T* pObject = dynamic_cast<T*>(HandleFromValue(hHandle));
    if (pObject == nullptr) return 1;
    try {
        return fn(*pObject);
    } catch (const std::bad_alloc&) {
        return nFailure;
    }
}

// fn's result, or nFailure when memory runs out inside it (for exports without a handle).
template <typename Fn>
int OrOnAllocFailure(int nFailure, Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return nFailure;
    }
}

// new T(args), or nullptr when memory runs out in the allocation or in T's constructor.
template <typename T, typename... Args>
T* NewOrNull(Args&&... args) noexcept {
    try {
        return new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace streamora
