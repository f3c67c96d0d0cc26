/*
 * The C functions through which a program drives the client. Most check their pointers and forward
 * to a singleton; the login object supplies the address, session and server version that other
 * calls read back. CheckLogin, CheckOnline and FreePresetGet need no session: they fill a
 * fixed-size body and send it to the address given by the caller through OneShot. Most return 0
 * for success, but LINKARA_GetSvrVersion and LINKARA_SetRecntCount return a value instead.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DevChangeNotifier.h"
#include "IDirLogin.h"
#include "IMngCmdMgr.h"
#include "RetryCount.h"
#include "linkara/linkara.h"
#include "netcommon/LoginCodes.h"
#include "netcommon/Md5.h"
#include "netcommon/NetRequest.h"
#include "netcommon/Wire.h"
#include "streamora/streamora.h"
#include "subcastra/subcastra.h"

using namespace linkara;

namespace {

// A one-shot request with an empty session; the reply's result byte, or 1 when the request failed.
int OneShot(bool tcp, uint8_t mainType, uint16_t subType, uint16_t replySubType, const std::vector<uint8_t>& body,
            const char* address, unsigned short port, std::vector<uint8_t>* reply) {
    netcommon::NetRequest request;
    request.session = "";
    request.mainType = mainType;
    request.subType = subType;
    // Only the UDP form takes a number from the login's shared counter; a TCP request goes out
    // with 0.
    request.sequence = tcp ? 0 : CIDirLogin::GetInstance()->NextSequence();
    // The request only points at the body, so the caller's vector must stay unchanged until the
    // exchange below has ended.
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = replySubType;
    uint8_t result = 0;
    const int failed = tcp ? netcommon::NetRequestTcp(request, &result, reply, address, port)
                           : netcommon::NetRequestUdp(request, &result, reply, address, port);
    // A failed exchange and a server result of 1 look the same to the caller; other non-zero
    // results come from the server.
    return failed != 0 ? 1 : result;
}

}  // namespace

int LINKARA_Initialize(int) {
    STREAMORA_Initialize(0);
    SUBCASTRA_Initialize(1);
    return 0;
}

int LINKARA_UnInitialize(void) {
    // Both singletons are released before the two libraries are shut down. The value returned is
    // that of the subscription library alone.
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
    // The streaming library gets the address before the login starts, with an empty text in place
    // of null; the login itself receives the pointer as it came.
    STREAMORA_SetDirSvr(pszAddr != nullptr ? pszAddr : "", nPort);
    return CIDirLogin::GetInstance()->Start(pszAddr, nPort, pszAccount, pszUser, pszPassword, nLoginType);
}

int LINKARA_LogoutDirSvr(void) {
    return CIDirLogin::GetInstance()->Stop();
}

int LINKARA_GetDirSvr(char* pszAddr, int nAddrSize, unsigned short* pPort, char* pszSession, int nSessionSize) {
    // The outputs are checked before anything is written, and when nobody is logged in they are
    // left untouched too.
    if (pszAddr == nullptr || pPort == nullptr || pszSession == nullptr || nAddrSize <= 0 || nSessionSize <= 0) {
        return 1;
    }
    CIDirLogin* login = CIDirLogin::GetInstance();
    if (!login->IsLoggedIn()) return 1;
    // The address and port handed out are those of the user server the login holds, not the ones
    // passed to LINKARA_LoginDirSvr.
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
    // There is no login check here, unlike in LINKARA_GetDirSvr: the call returns 0 with whatever
    // session text the login holds.
    netcommon::CopyBounded(pszSession, static_cast<size_t>(nSize), CIDirLogin::GetInstance()->Session());
    return 0;
}

int LINKARA_Md5Encrypt(const char* pszText, char* pszOut, int nSize) {
    // 32 digits and the NUL need 33 bytes; a smaller buffer is left untouched.
    if (pszText == nullptr || pszOut == nullptr || nSize < 33) return 1;
    netcommon::CMd5 md5;
    md5.Update(std::string_view(pszText));
    const std::string hex = md5.HexDigest();
    // The extra byte copies the terminator: 32 digits and the NUL fill exactly the 33 bytes
    // required above.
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

int LINKARA_CheckLogin(const char* pszUser, const char* pszPassword, const char* pszAddr, unsigned short nPort) {
    if (pszUser == nullptr || pszPassword == nullptr || pszAddr == nullptr) return 1;
    // Fixed layout: version text at 0, user at 100, password digest at 140, then two 32-bit values
    // at 384 and 388. The bytes from 392 to 419 stay zero.
    std::vector<uint8_t> body(420, 0);
    netcommon::WriteText(&body[0], 100, kClientVersionText, 99);
    // The field is 40 bytes wide, but the name is cut to 31 characters, so a longer user name is
    // sent shortened without an error.
    netcommon::WriteText(&body[100], 40, pszUser, 31);
    // The password goes out as the text PasswordDigest returns, not as typed.
    netcommon::WriteText(&body[140], 244, netcommon::PasswordDigest(pszPassword), 243);
    netcommon::WriteU32(&body[384], 1);
    netcommon::WriteU32(&body[388], CIDirLogin::GetInstance()->ServerVersion() == 2 ? 1u : 0u);
    std::vector<uint8_t> reply;
    // The reply type is the request's sub-type plus one. The reply body is received but not used;
    // the result byte is the whole answer.
    return OneShot(true, netcommon::kMainLogin, netcommon::kSubCheckLogin, netcommon::kSubCheckLogin + 1, body, pszAddr,
                   nPort, &reply);
}

int LINKARA_CheckOnline(const char* pszText, const char* pszAddr, unsigned short nPort) {
    if (pszText == nullptr || pszAddr == nullptr) return 1;
    std::vector<uint8_t> body(40, 0);
    // A text longer than 39 characters is cut, which leaves room for the terminator in the 40-byte
    // body.
    netcommon::WriteText(body.data(), 40, pszText, 39);
    std::vector<uint8_t> reply;
    return OneShot(true, netcommon::kMainLogin, netcommon::kSubCheckOnline, netcommon::kSubCheckOnline + 1, body,
                   pszAddr, nPort, &reply);
}

int LINKARA_FreePresetGet(const char* pszDevIdno, int nValue, const char* pszAddr, unsigned short nPort, int* pOut) {
    if (pszDevIdno == nullptr || pszAddr == nullptr || pOut == nullptr) return 1;
    std::vector<uint8_t> body(36, 0);
    netcommon::WriteText(body.data(), 32, pszDevIdno, 31);
    netcommon::WriteU32(&body[32], static_cast<uint32_t>(nValue));
    std::vector<uint8_t> reply;
    // This request goes over UDP, unlike the two checks above: 2/48 with the device id and the
    // value, answered by 2/49.
    const int result = OneShot(false, 2, 48, 49, body, pszAddr, nPort, &reply);
    // On a refusal or a failed exchange *pOut keeps its old value, so the caller must look at the
    // return value before using it.
    if (result != 0) return result;
    if (reply.size() < 4) return 1;  // an accepting reply without its value is no answer
    *pOut = static_cast<int>(netcommon::ReadU32(reply.data()));
    return 0;
}
