#include <cstring>
#include <mutex>
#include <string>

#include "platform/Sockets.h"
#include "streamora/streamora.h"

// The least the login needs: the user-server address and the session, kept for the media channels.
namespace streamora {
namespace {
std::mutex g_serverLock;
std::string g_serverAddr;  // guarded by g_serverLock
int g_serverPort = 0;      // guarded by g_serverLock
std::string g_session;     // guarded by g_serverLock
bool g_started = false;
}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_Initialize(int) {
    g_started = true;
    return 0;
}

int STREAMORA_UnInitialize(void) {
    g_started = false;
    return 0;
}

int STREAMORA_SetDirSvr(const char* pszAddr, int nPort) {
    std::lock_guard<std::mutex> lock(g_serverLock);
    g_serverAddr = pszAddr != nullptr ? std::string(pszAddr, strnlen(pszAddr, 79)) : std::string();
    g_serverPort = nPort & 0xFFFF;
    return 0;
}

int STREAMORA_SetSession(const char* pszSession) {
    std::lock_guard<std::mutex> lock(g_serverLock);
    g_session = pszSession != nullptr ? std::string(pszSession, strnlen(pszSession, 39)) : std::string();
    return 0;
}
