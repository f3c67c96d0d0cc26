#include <algorithm>
#include <cstring>
#include <string>

#include "DevChangeNotifier.h"
#include "IDirLogin.h"
#include "IMngCmdMgr.h"
#include "RetryCount.h"
#include "linkara/linkara.h"
#include "netcommon/Md5.h"
#include "netcommon/Wire.h"
#include "streamora/streamora.h"
#include "subcastra/subcastra.h"

using namespace linkara;

int LINKARA_Initialize(int) {
    STREAMORA_Initialize(0);
    SUBCASTRA_Initialize(1);
    return 0;
}

int LINKARA_UnInitialize(void) {
    CIDirLogin::ReleaseInstance();
    CDevChangeNotifier::ReleaseInstance();
    STREAMORA_UnInitialize();
    return SUBCASTRA_UnInitialize();
}

int LINKARA_SetRecntCount(int nCount) {
    SetRetryCount(nCount);
    return nCount;
}

int LINKARA_RegLoginMsg(void* pUser, LoginMsgCallback pfnCallback) {
    CIDirLogin::GetInstance()->RegLoginMsg(pUser, pfnCallback);
    return 0;
}

int LINKARA_LoginDirSvr(const char* pszAddr, unsigned short nPort, const char* pszAccount, const char* pszUser,
                        const char* pszPassword, int nLoginType) {
    STREAMORA_SetDirSvr(pszAddr != nullptr ? pszAddr : "", nPort);
    return CIDirLogin::GetInstance()->Start(pszAddr, nPort, pszAccount, pszUser, pszPassword, nLoginType);
}

int LINKARA_LogoutDirSvr(void) {
    return CIDirLogin::GetInstance()->Stop();
}

int LINKARA_GetDirSvr(char* pszAddr, int nAddrSize, unsigned short* pPort, char* pszSession, int nSessionSize) {
    if (pszAddr == nullptr || pPort == nullptr || pszSession == nullptr || nAddrSize <= 0 || nSessionSize <= 0) {
        return 1;
    }
    CIDirLogin* login = CIDirLogin::GetInstance();
    if (!login->IsLoggedIn()) return 1;
    netcommon::CopyBounded(pszAddr, static_cast<size_t>(nAddrSize), login->UserServerAddress());
    *pPort = login->UserServerPort();
    netcommon::CopyBounded(pszSession, static_cast<size_t>(nSessionSize), login->Session());
    return 0;
}

int LINKARA_SetUserSvrInfo(const char* pszAddr, unsigned short nPort) {
    if (pszAddr == nullptr) return 1;
    CIDirLogin::GetInstance()->SetUserSvrInfo(pszAddr, nPort);
    return 0;
}

int LINKARA_GetSvrVersion(void) {
    return CIDirLogin::GetInstance()->ServerVersion();
}

int LINKARA_GetSession(char* pszSession, int nSize) {
    if (pszSession == nullptr || nSize <= 0) return 1;
    netcommon::CopyBounded(pszSession, static_cast<size_t>(nSize), CIDirLogin::GetInstance()->Session());
    return 0;
}

int LINKARA_Md5Encrypt(const char* pszText, char* pszOut, int nSize) {
    // 32 digits and the NUL need 33 bytes; a smaller buffer is left untouched.
    if (pszText == nullptr || pszOut == nullptr || nSize < 33) return 1;
    netcommon::CMd5 md5;
    md5.Update(std::string_view(pszText));
    const std::string hex = md5.HexDigest();
    std::memcpy(pszOut, hex.c_str(), hex.size() + 1);
    return 0;
}

int LINKARA_DEVDeviceChangeCB(void* pUser, DeviceChangeCallback pfnCallback) {
    CDevChangeNotifier::GetInstance()->Register(pUser, pfnCallback);
    return 0;
}

int LINKARA_MCStartWork(void) {
    return CIMngCmdMgr::GetInstance()->StartWork();
}

int LINKARA_MCStopWork(void) {
    return CIMngCmdMgr::GetInstance()->StopWork();
}
