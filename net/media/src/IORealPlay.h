#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "DecoderPort.h"
#include "IOChannel.h"
#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"

namespace streamora {

// The live-video channel: its media connection is an RTSP session (CSessRTSP) that hands whole H.264 and audio
// frames to DeliverFrame, which feeds the channel's own decoder (when a window was given), the raw data callback
// and the repackaged-frame callback. Its tick asks the server for audio once sound is on and sends at most one
// pan-tilt-zoom request.
//
// Locks (after the connection's owner lock, one at a time): m_decLock (own play handle and its callbacks),
// the base's data lock (raw callback), m_dataExLock (repackaged callback and its buffer), m_ptzLock (queue).
// m_viewLock, before m_decLock, is held by whatever waits for the own decoder's threads (opening, closing,
// setting its callbacks, which waits for one that is running); those wait without m_decLock, which the
// decoder's callbacks may take through the channel's calls. The play handle and the callbacks kept for it
// change under both locks, so either lock reads them.
class CIORealPlay : public CIOChannel {
public:
    static constexpr int kRecvBufferBytes = 307200;
    static constexpr size_t kPtzQueueMax = 5;

    CIORealPlay();
    ~CIORealPlay() override;

    void SetDataExCallback(void* pUser, RealDataCallback pfnCallback);
    // The own decoder's callbacks (framix callback types); display and user data reach an open decoder at once.
    void SetDecCallback(void* pUser, void* pfnCallback);
    void SetDisplayCallback(void* pUser, void* pfnCallback);
    void SetUsrDataCallback(void* pUser, void* pfnCallback);

    int StartRealPlay(HWND hWnd, int nMode);
    int StopRealPlay();
    int StartView(HWND hWnd, int nMode);
    int StopView();
    void StopForClose() override { StopRealPlay(); }

    // Calls on the own play handle; 1 without one unless said otherwise.
    int SetStreamMode(int nMode);
    int SetDelayTime(int nMin, int nMax);
    int AdjustedWndRect();
    int PlaySound(int nOn);
    int SetVolume(int nVolume);
    int CaptureBMP(const char* pszPath);
    int CaptureJPEG(const char* pszPath);
    bool HasOwnPlay();

    // 1 when not started or not connected; else queues (a, b, c), dropping the oldest beyond five.
    int PtzCtrl(int a, int b, int c);
    size_t PtzQueued();

    // A whole frame from the RTSP session, under the connection's owner lock.
    void DeliverFrame(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh);

    void OnConnected() override;
    void OnTick() override;

protected:
    CMediaConn* CreateConnection() override;

private:
    void CloseView();

    netcommon::CNetLock m_viewLock;
    // guarded by m_decLock
    netcommon::CNetLock m_decLock;
    CDecoderPort m_decoder;
    bool m_bWaitKey = true;
    void* m_pDecUser = nullptr;
    void* m_pfnDec = nullptr;
    void* m_pDisplayUser = nullptr;
    void* m_pfnDisplay = nullptr;
    void* m_pUsrDataUser = nullptr;
    void* m_pfnUsrData = nullptr;

    // guarded by m_dataExLock
    netcommon::CNetLock m_dataExLock;
    RealDataCallback m_pfnDataEx = nullptr;
    void* m_pDataExUser = nullptr;
    std::vector<uint8_t> m_repack;

    // guarded by m_ptzLock
    struct Ptz {
        int a, b, c;
    };
    netcommon::CNetLock m_ptzLock;
    std::deque<Ptz> m_ptz;

    std::atomic<bool> m_bSound{false};
    std::atomic<bool> m_bAudioRequested{false};
};

}  // namespace streamora
