#pragma once

// The base of everything fed by a shared live stream (players and recorders). The registry stores the stream
// in the subscriber when it joins; the subscriber clears its header-delivered flag whenever it (re)opens its
// sink, so that its first frame afterwards is preceded by the stream's cached header (see HandOverHeader).
//
// A subscriber opens its sink, clears the flag and subscribes; to leave it closes its sink under its own lock,
// releases that lock, then unsubscribes; only after the unsubscription has returned may it be destroyed.

#include <atomic>

#include "platform/WinTypes.h"

class CPVDataRecv;

// Frame types of the live stream (FrameTypeCode).
constexpr int kFrameTypeHeader = 1;
constexpr int kFrameTypeKeyFrame = 0x63643000;
constexpr int kFrameTypeVideo = 0x63643100;

class CPVDataProc {
public:
    CPVDataProc() = default;
    virtual ~CPVDataProc() = default;
    CPVDataProc(const CPVDataProc&) = delete;
    CPVDataProc& operator=(const CPVDataProc&) = delete;

    // A message of the stream: 0 it runs, -2 and -9 it failed, other codes other states. On a media library
    // thread under the stream's subscriber lock, or, for a newcomer, at once on the subscribing thread.
    virtual void OnStreamMessage(int nCode) { (void)nCode; }
    // One frame (never the header itself); the bytes are valid for the call only. On a media library thread
    // under the stream's subscriber lock.
    virtual void OnStreamData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
        (void)pData, (void)nLength, (void)nFrameType, (void)nStampLow, (void)nStampHigh;
    }

    CPVDataRecv* GetStream() const { return m_pStream.load(); }
    void SetStream(CPVDataRecv* pStream) { m_pStream.store(pStream); }
    void ClearHeaderDelivered() { m_nHeaderDelivered = 0; }
    bool IsHeaderDelivered() const { return m_nHeaderDelivered != 0; }

protected:
    // The header hand-over every subscriber does first in OnStreamData: while the flag is 0 and the stream
    // has a header cached, feed(header, length) runs under the stream's header lock and the flag is set.
    // Returns true when the header was handed over by this call.
    template <class Feed>
    bool HandOverHeader(Feed feed);

private:
    std::atomic<CPVDataRecv*> m_pStream{nullptr};
    // Written by the subscriber's own paths under its own lock.
    int m_nHeaderDelivered = 0;
};

#include "video/stream/PVDataRecv.h"

template <class Feed>
bool CPVDataProc::HandOverHeader(Feed feed) {
    if (m_nHeaderDelivered != 0) return false;
    CPVDataRecv* stream = m_pStream.load();
    if (stream == nullptr) return false;
    return stream->WithHeader([&](const BYTE* pHeader, int nLength) {
        if (nLength <= 0) return false;
        feed(pHeader, nLength);
        m_nHeaderDelivered = 1;
        return true;
    });
}
