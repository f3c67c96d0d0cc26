#pragma once

#include "netcommon/ThreadWrapper.h"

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

}  // namespace streamora
