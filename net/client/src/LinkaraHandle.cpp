#include "LinkaraHandle.h"

namespace linkara {

namespace {
void DeleteHandle(void* handle) {
    delete static_cast<CLinkaraHandle*>(handle);
}
}  // namespace

CLinkaraHandle::~CLinkaraHandle() = default;

int CLinkaraHandle::Close(void* handle) {
    if (handle == nullptr) return 1;
    auto* object = static_cast<CLinkaraHandle*>(handle);
    // A worker cannot wait for itself: closed from its own callback, it deletes the handle on its way out.
    netcommon::CThreadWrapper* worker = object->Worker();
    if (worker != nullptr && worker->ReleaseOnExit(&DeleteHandle, object)) return 0;
    object->Shutdown();
    delete object;
    return 0;
}

}  // namespace linkara
