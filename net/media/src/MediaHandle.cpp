/*
 * Registers each handle object with the media manager for its lifetime and resolves handle values
 * by lookup.
 */
#include "MediaHandle.h"

#include <cstdint>

#include "MediaManager.h"

namespace streamora {

CMediaHandle::CMediaHandle() {
    if (CMediaManager* pManager = CMediaManager::GetInstance()) pManager->AddHandle(this);
}

CMediaHandle::~CMediaHandle() {
    // GetInstance may give null once the manager is gone; there is then nothing to unregister
    // from.
    if (CMediaManager* pManager = CMediaManager::GetInstance()) pManager->RemoveHandle(this);
}

CMediaHandle* HandleFromValue(void* hHandle) {
    if (hHandle == nullptr || reinterpret_cast<intptr_t>(hHandle) == -1) return nullptr;
    CMediaManager* pManager = CMediaManager::GetInstance();
    if (pManager == nullptr) return nullptr;
    return pManager->FindHandle(hHandle);
}

}  // namespace streamora
