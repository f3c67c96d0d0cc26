#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "subcastra/subcastra.h"

namespace subcastra {
namespace {
std::mutex g_lock;
bool g_started = false;  // guarded by g_lock
std::string g_session;   // guarded by g_lock
}  // namespace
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
    g_session.assign(pszSession, strnlen(pszSession, 39));
    return 0;
}

int SUBCASTRA_GetSession(char* pszOut, int nSize) {
    if (pszOut == nullptr || nSize <= 0) return 1;
    std::lock_guard<std::mutex> lock(g_lock);
    const size_t n = std::min(g_session.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(pszOut, g_session.data(), n);
    pszOut[n] = '\0';
    return 0;
}
