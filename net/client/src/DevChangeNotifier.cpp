/*
 * Passes a device-list code to one registered callback through a shared notifier built on first
 * use; separate locks guard instance and callback.
 */
#include "DevChangeNotifier.h"

#include <mutex>

namespace linkara {

namespace {
std::mutex g_instanceLock;
CDevChangeNotifier* g_instance = nullptr;  // guarded by g_instanceLock
}  // namespace

CDevChangeNotifier* CDevChangeNotifier::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr) g_instance = new CDevChangeNotifier();
    return g_instance;
}

// Earlier GetInstance pointers dangle afterwards; the next GetInstance starts without a callback.
void CDevChangeNotifier::ReleaseInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

// Waits while another thread is inside Notify's callback.
void CDevChangeNotifier::Register(void* user, DeviceChangeCallback callback) {
    netcommon::CNetAutoLock lock(&m_lock);
    m_user = user;
    m_callback = callback;
}

void CDevChangeNotifier::Notify(int code) {
    netcommon::CNetAutoLock lock(&m_lock);
    if (m_callback != nullptr) m_callback(code, m_user);
}

}  // namespace linkara
