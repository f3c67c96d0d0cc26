// Exports of the talk-back (TB) and broadcast (BC) families.

#include <memory>

#include "IOBroadcast.h"
#include "IOTalkback.h"
#include "MediaHandle.h"
#include "streamora/streamora.h"

using namespace streamora;

// Forwards talk-back and broadcast calls to the object behind the handle. A talk-back is bound to
// one device and channel when it is opened, whereas a broadcast opens without a device and is
// given its devices one by one. Starts, stops and the other controls return the object's own
// result.
int STREAMORA_TBOpenTalkback(const char* pszDevIdno, int nChannel, int nExtra, STREAMORA_HANDLE* phHandle) {
    return OpenHandle(phHandle, [&] {
        auto pTalk = std::make_unique<CIOTalkback>();
        // The third value, where the live open passes its stream type, is fixed at 0 for a
        // talk-back.
        pTalk->SetOpenParams(pszDevIdno, nChannel, 0, nExtra);
        return pTalk;
    });
}

int STREAMORA_TBStartTalkback(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIOTalkback>(hHandle, [&](CIOTalkback& talk) { return talk.StartTalkback(); });
}

int STREAMORA_TBStopTalkback(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIOTalkback>(hHandle, [&](CIOTalkback& talk) { return talk.StopTalkback(); });
}

int STREAMORA_TBPlaySound(STREAMORA_HANDLE hHandle, int nOn) {
    return WithHandle<CIOTalkback>(hHandle, [&](CIOTalkback& talk) { return talk.PlaySound(nOn); });
}

int STREAMORA_TBSetVolume(STREAMORA_HANDLE hHandle, int nVolume) {
    return WithHandle<CIOTalkback>(hHandle, [&](CIOTalkback& talk) { return talk.SetVolume(nVolume); });
}

int STREAMORA_BCOpenBroadcast(STREAMORA_HANDLE* phHandle) {
    return OpenHandle(phHandle, [] { return std::make_unique<CIOBroadcast>(); });
}

int STREAMORA_BCAddDevice(STREAMORA_HANDLE hHandle, const char* pszDevIdno, int nChannel) {
    return WithHandle<CIOBroadcast>(hHandle, [&](CIOBroadcast& cast) { return cast.AddDevice(pszDevIdno, nChannel); });
}

// A device is named by IDNO and channel together, so removal takes the same pair that was given to
// STREAMORA_BCAddDevice.
int STREAMORA_BCDelDevice(STREAMORA_HANDLE hHandle, const char* pszDevIdno, int nChannel) {
    return WithHandle<CIOBroadcast>(hHandle, [&](CIOBroadcast& cast) { return cast.DelDevice(pszDevIdno, nChannel); });
}

int STREAMORA_BCStartBroadcast(STREAMORA_HANDLE hHandle) {
    // The broadcast class uses the method names of a talk-back for its start and stop, so
    // StartTalkback here starts the broadcast.
    return WithHandle<CIOBroadcast>(hHandle, [&](CIOBroadcast& cast) { return cast.StartTalkback(); });
}

int STREAMORA_BCStopBroadcast(STREAMORA_HANDLE hHandle) {
    return WithHandle<CIOBroadcast>(hHandle, [&](CIOBroadcast& cast) { return cast.StopTalkback(); });
}
