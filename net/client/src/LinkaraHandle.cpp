#include "LinkaraHandle.h"

namespace linkara {

CLinkaraHandle::~CLinkaraHandle() = default;

int CLinkaraHandle::Close(void* handle) {
    if (handle == nullptr) return 1;
    auto* object = static_cast<CLinkaraHandle*>(handle);
    object->Shutdown();
    delete object;
    return 0;
}

}  // namespace linkara
