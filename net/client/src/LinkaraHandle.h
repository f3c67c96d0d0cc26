#pragma once

#include "netcommon/ThreadWrapper.h"

namespace linkara {

// The common base of the handles of the download, query, track and subscription families: one Close body
// deletes any of them through this virtual destructor, which stops the handle's work first.
class CLinkaraHandle {
public:
    CLinkaraHandle() = default;
    virtual ~CLinkaraHandle();
    CLinkaraHandle(const CLinkaraHandle&) = delete;
    CLinkaraHandle& operator=(const CLinkaraHandle&) = delete;

    // The shared Close body: 1 for a null handle, else stops the handle's work (Shutdown) and deletes it; 0.
    // Called from inside one of the handle's own callbacks on its worker, it returns at once and the worker
    // deletes the handle when the callback has returned (no callback follows).
    static int Close(void* handle);

protected:
    // Ends every thread that may still call the handle's virtual functions; runs before the destructors, so
    // that no thread meets a half-destroyed object.
    virtual void Shutdown() {}
    // The handle's own worker thread, from which its callbacks come; null when it has none.
    virtual netcommon::CThreadWrapper* Worker() { return nullptr; }
};

// The handle behind an exported void*, or null when it is null or of another kind.
template <typename T>
T* HandleAs(void* handle) {
    return handle == nullptr ? nullptr : dynamic_cast<T*>(static_cast<CLinkaraHandle*>(handle));
}

}  // namespace linkara
