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

    // The shared Close body: 1 for a null handle, else stops the handle's work (Shutdown) and deletes it; 0.
    static int Close(void* handle);

protected:
    // Ends every thread that may still call the handle's virtual functions; runs before the destructors, so
    // that no thread meets a half-destroyed object.
    virtual void Shutdown() {}
};

}  // namespace linkara
