// Exports of the talk-back (TB) and broadcast (BC) families.

#include <new>

#include "IOBroadcast.h"
#include "IOTalkback.h"
#include "MediaHandle.h"
#include "streamora/streamora.h"

namespace streamora {
namespace {

CIOTalkback* TalkbackFromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<CIOTalkback*>(HandleFromValue(hHandle));
}

CIOBroadcast* BroadcastFromHandle(STREAMORA_HANDLE hHandle) {
    return dynamic_cast<CIOBroadcast*>(HandleFromValue(hHandle));
}

}  // namespace
}  // namespace streamora

using namespace streamora;

int STREAMORA_TBOpenTalkback(const char* pszDevIdno, int nChannel, int nExtra, STREAMORA_HANDLE* phHandle) {
    if (phHandle == nullptr) return 1;
    auto* p = new (std::nothrow) CIOTalkback();
    if (p == nullptr) return 1;
    p->SetOpenParams(pszDevIdno, nChannel, 0, nExtra);
    *phHandle = p;
    return 0;
}

int STREAMORA_TBStartTalkback(STREAMORA_HANDLE hHandle) {
    CIOTalkback* p = TalkbackFromHandle(hHandle);
    return p == nullptr ? 1 : p->StartTalkback();
}

int STREAMORA_TBStopTalkback(STREAMORA_HANDLE hHandle) {
    CIOTalkback* p = TalkbackFromHandle(hHandle);
    return p == nullptr ? 1 : p->StopTalkback();
}

int STREAMORA_TBPlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    CIOTalkback* p = TalkbackFromHandle(hHandle);
    return p == nullptr ? 1 : p->PlaySound(nOn);
}

int STREAMORA_TBSetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    CIOTalkback* p = TalkbackFromHandle(hHandle);
    return p == nullptr ? 1 : p->SetVolume(nVolume);
}

int STREAMORA_BCOpenBroadcast(STREAMORA_HANDLE* phHandle) {
    if (phHandle == nullptr) return 1;
    auto* p = new (std::nothrow) CIOBroadcast();
    *phHandle = p;
    return p == nullptr ? 1 : 0;
}

int STREAMORA_BCAddDevice(STREAMORA_HANDLE hHandle, const char* pszDevIdno, int nChannel) {
    CIOBroadcast* p = BroadcastFromHandle(hHandle);
    return p == nullptr ? 1 : p->AddDevice(pszDevIdno, nChannel);
}

int STREAMORA_BCDelDevice(STREAMORA_HANDLE hHandle, const char* pszDevIdno, int nChannel) {
    CIOBroadcast* p = BroadcastFromHandle(hHandle);
    return p == nullptr ? 1 : p->DelDevice(pszDevIdno, nChannel);
}

int STREAMORA_BCStartBroadcast(STREAMORA_HANDLE hHandle) {
    CIOBroadcast* p = BroadcastFromHandle(hHandle);
    return p == nullptr ? 1 : p->StartTalkback();
}

int STREAMORA_BCStopBroadcast(STREAMORA_HANDLE hHandle) {
    CIOBroadcast* p = BroadcastFromHandle(hHandle);
    return p == nullptr ? 1 : p->StopTalkback();
}
