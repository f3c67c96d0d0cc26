#include "LinkaraHandle.h"

namespace linkara {

CLinkaraHandle::~CLinkaraHandle() = default;

int CLinkaraHandle::Close(void* handle) {
    if (handle == nullptr) return 1;
    delete static_cast<CLinkaraHandle*>(handle);
    return 0;
}

}  // namespace linkara
