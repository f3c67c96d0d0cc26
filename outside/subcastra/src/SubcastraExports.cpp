/*
 * Offers the subscriptions as C functions whose handles are plain CSubscription pointers, so a
 * handle must not be used after it was closed. Calls that take a handle return 1 when it is null
 * and otherwise forward to the object. The session text is shared by the subscriptions: it is
 * stored here, and CurrentSession gives it to a worker when it subscribes.
 */
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include <new>

#include "Subscription.h"
#include "subcastra/subcastra.h"

namespace subcastra {
namespace {
std::mutex g_lock;
bool g_started = false;  // guarded by g_lock
std::string g_session;   // guarded by g_lock
}  // namespace

// Returns a copy, because a reference would be read after the lock is gone, while
// SUBCASTRA_SetSession may be changing the text.
std::string CurrentSession() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_session;
}
}  // namespace subcastra

using namespace subcastra;

int SUBCASTRA_Initialize(int) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_started = true;
    return 0;
}

int SUBCASTRA_UnInitialize(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_started = false;
    return 0;
}

int SUBCASTRA_SetSession(const char* pszSession) {
    if (pszSession == nullptr) return 1;
    std::lock_guard<std::mutex> lock(g_lock);
    // strnlen stops at the NUL or after 39 characters, so a text of 50 characters is cut to its
    // first 39.
    g_session.assign(pszSession, strnlen(pszSession, 39));
    return 0;
}

int SUBCASTRA_GetSession(char* pszOut, int nSize) {
    if (pszOut == nullptr || nSize <= 0) return 1;
    std::lock_guard<std::mutex> lock(g_lock);
    // One byte is kept for the NUL: with 39 characters stored and nSize 16, 15 are copied and the
    // NUL goes to index 15. An nSize of 1 gives an empty text.
    const size_t n = std::min(g_session.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(pszOut, g_session.data(), n);
    pszOut[n] = '\0';
    return 0;
}

namespace {
CSubscription* Subs(void* handle) {
    return static_cast<CSubscription*>(handle);
}
}  // namespace

int SUBCASTRA_OpenSubscribe(void** ppHandle, int nKind) {
    if (ppHandle == nullptr) return 1;
    *ppHandle = new (std::nothrow) CSubscription(nKind);
    return 0;
}

int SUBCASTRA_SetSubsServer(void* hSubs, const char* pszAddr, unsigned short nPort) {
    if (hSubs == nullptr || pszAddr == nullptr) return 1;
    Subs(hSubs)->SetServer(pszAddr, nPort);
    return 0;
}

int SUBCASTRA_SetSubsDataCB(void* hSubs, void* pUser, SubsDataCallback pfnCallback) {
    if (hSubs == nullptr) return 1;
    Subs(hSubs)->SetDataCallback(pUser, pfnCallback);
    return 0;
}

int SUBCASTRA_SetSubsDevice(void* hSubs, const void* pEntries, int nCount) {
    // A count of 0 or less passes with or without a list, and SetDevices then clears the devices.
    if (hSubs == nullptr || (pEntries == nullptr && nCount > 0)) return 1;
    Subs(hSubs)->SetDevices(pEntries, nCount);
    return 0;
}

int SUBCASTRA_StartWork(void* hSubs) {
    return hSubs == nullptr ? 1 : Subs(hSubs)->StartWork();
}

int SUBCASTRA_StopWork(void* hSubs) {
    return hSubs == nullptr ? 1 : Subs(hSubs)->StopWork();
}

int SUBCASTRA_CloseSubscribe(void* hSubs) {
    if (hSubs == nullptr) return 1;
    // Not a plain delete, because the call may come from the subscription's own worker thread.
    CSubscription::Close(Subs(hSubs));
    return 0;
}

int SUBCASTRA_SetIntervals(int nHeartbeatMs, int nSilenceMs, int nReconnectMs) {
    // Starting from the present values leaves an interval as it was when its argument is 0 or
    // less: (0, 60000, 0) changes only the silence limit.
    Intervals intervals = GetIntervals();
    if (nHeartbeatMs > 0) intervals.heartbeatMs = static_cast<DWORD>(nHeartbeatMs);
    if (nSilenceMs > 0) intervals.silenceMs = static_cast<DWORD>(nSilenceMs);
    if (nReconnectMs > 0) intervals.reconnectMs = static_cast<DWORD>(nReconnectMs);
    // A worker reads the intervals at the start of each pass, so a running subscription takes them
    // up with its next connection.
    SetIntervals(intervals);
    return 0;
}
