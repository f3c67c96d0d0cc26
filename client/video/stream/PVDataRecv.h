#pragma once

// One shared live stream of (vehicle, channel, stream type): the media library's live channel and the
// subscribers it feeds. Created, opened, closed and destroyed by the registry (CVideoDataRecv) under the
// registry lock; its frames and messages arrive on the media library's threads.
//
// The stream also owns the one decoder of its players: however many cells show it, it is decoded once, and
// each player is a view of that decoder with its own window and display callback (its own status text,
// title and failure reports stay the player's). The decoder opens with the first view and closes with the
// last; while it waits for a key frame it drops only other video frames, so audio still passes.
//
// Locks, in order: the registry lock, then the subscriber lock, then a subscriber's own lock together with
// the header lock. A header frame takes the header lock alone. Opening runs before the subscriber lock is
// taken and closing after it is released, both under the registry lock. The decoder lock is taken alone, or
// before the header lock; the decoder's own thread never waits for it.

#include <atomic>
#include <vector>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "platform/WinTypes.h"
#include "framix/framix.h"
#include "streamora/streamora.h"

class CPVDataProc;

class CPVDataRecv {
public:
    // The last-message value of a stream that has had no message since it was (re)opened.
    static constexpr int kNoMessage = 0xFFFF;

    CPVDataRecv() = default;
    // Removes every subscriber, closes the channel and frees the header.
    ~CPVDataRecv();
    CPVDataRecv(const CPVDataRecv&) = delete;
    CPVDataRecv& operator=(const CPVDataRecv&) = delete;

    // ---- called by the registry under the registry lock
    // Opens the live channel of the vehicle's device serving the channel; a failed test leaves it closed
    // without a report (the subscribers then hear nothing).
    void Open(int nVehicleId, int nChannel, int nStreamType);
    // Clears the callbacks, then stops and closes the channel; the last message becomes kNoMessage.
    void Close();
    // Appends the subscriber (opening the stream for the first one) and, when the stream has reported a state,
    // tells the newcomer at once, outside the subscriber lock.
    void AddSubscriber(CPVDataProc* pSubscriber, int nVehicleId, int nChannel, int nStreamType);
    // Removes the first entry of the subscriber; the stream closes when none is left. Returns once a frame or
    // message being delivered has reached every subscriber: afterwards the removed one is never called again.
    void RemoveSubscriber(CPVDataProc* pSubscriber);
    void RemoveAll();
    bool HasSubscribers() const;
    int GetSubscriberCount() const;
    bool IsOpen() const { return m_hMedia != nullptr; }
    int GetLastMessage() const { return m_nLastMessage; }

    // Sound of the channel on (the program never switches it off again).
    void PlaySound();
    // The library's flow rate of the channel (its result; 1 for a closed stream).
    int GetFlowRate(int* pRate);

    // ---- media library threads
    void OnMessage(int nCode);
    void OnData(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh);
    static void MsgCallback(int nCode, void* pUser);
    static void DataCallback(const unsigned char* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh,
                             void* pUser);

    // Runs fn(header, length) under the header lock (length 0 while no header is cached) and returns its result.
    template <class Fn>
    auto WithHeader(Fn fn) {
        CAutoLock lock(&m_headerLock);
        return fn(m_header.data(), m_nHeaderLength);
    }
    // Bytes held for the header (grows only: a larger header takes its length + 32).
    int GetHeaderCapacity() const { return static_cast<int>(m_header.size()); }

    // ---- the shared decoder (UI and polling threads)
    // Shows the stream on the window, calling the display callback with the user pointer after each picture;
    // opens the decoder (buffer by stream type, the cached header first) for the first view.
    void AttachView(HWND window, void* pUser, FRAMIX_DisplayCallback pfnDisplay, int nStreamType);
    // Removes the view; the last one closes the decoder. Once it returns the view's callback runs no more.
    void DetachView(HWND window);
    int GetViewCount() const;
    // Runs fn(decoder) under the decoder lock (null while no view is attached) and returns its result.
    template <class Fn>
    auto WithDecoder(Fn fn) {
        CAutoLock lock(&m_decoderLock);
        return fn(m_hDecoder);
    }
    bool IsWaitingForKeyFrame() const;

private:
    STREAMORA_HANDLE m_hMedia = nullptr;  // written under the registry lock

    mutable CMutexLock m_subscriberLock;  // guards m_subscribers
    std::vector<CPVDataProc*> m_subscribers;

    // Written by the library thread, read under the registry lock.
    std::atomic<int> m_nLastMessage{kNoMessage};

    // Feeds one frame to the shared decoder (media library thread).
    void FeedDecoder(const BYTE* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh);
    // The cached header to the decoder, once after it opened or was reset; call with the decoder lock held.
    void FeedHeaderLocked();

    mutable CMutexLock m_decoderLock;  // guards the members up to m_bHeaderFed
    DecoderHandle* m_hDecoder = nullptr;
    int m_nViews = 0;
    int m_nKeyFrameWait = 1;
    bool m_bHeaderFed = false;

    CMutexLock m_headerLock;  // guards the header
    std::vector<BYTE> m_header;
    int m_nHeaderLength = 0;
};
