#pragma once

namespace linkara {

// The common base of the handles of the download, query, track and subscription families: one Close body
// deletes any of them through this virtual destructor, which stops the handle's work first.
class CLinkaraHandle {
public:
    CLinkaraHandle() = default;
    virtual ~CLinkaraHandle();
    CLinkaraHandle(const CLinkaraHandle&) = delete;
    CLinkaraHandle& operator=(const CLinkaraHandle&) = delete;

    // The shared Close body: 1 for a null handle, else deletes it and returns 0.
    static int Close(void* handle);
};

}  // namespace linkara
