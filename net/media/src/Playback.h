#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "DecoderPort.h"
#include "IOChannel.h"
#include "PlayBuffer.h"
#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"

namespace streamora {

// Remote playback of one found recording file (file kind 2, request type 5, connect sub type 5, with
// reconnect): frames go to the play buffer, are read back in order and fed to the channel's own decoder while
// it holds few frames; pause, rate, seek and key-frames-only follow the caller; a dropped connection resumes at
// the last stamp. In download mode the frames are repackaged into a local record file with a 512-byte preamble.
//
// Locks (after the base's order: state, connection owner, then one of these): m_decoderLock guards the own
// play handle and the feeding; m_seekLock the seek fields; the play buffer has its own lock and may be taken
// inside m_decoderLock or m_seekLock.
class CPlayback : public CIOChannel {
public:
    CPlayback();
    ~CPlayback() override;

    // 1 when started or the temporary file cannot be made; else the result of Start.
    int StartPlay(const SearchFileRecord& record, int nA, unsigned nBeginMs, int nC, int nIFrame, HWND hWnd, int nMode);
    // 1 when started, without a path, or when the file cannot be opened.
    int StartDown(const SearchFileRecord& record, int nA, int nPosition, int nC, int nIFrame, const char* pszPath,
                  int nAppend);
    // 1 when not started. Stops, closes the decoder and the play buffer, deleting only a temporary file.
    int StopPlay();
    int StopDown();
    void StopForClose() override;

    int Pause(int nPause);
    int SetPlayRate(int nRate);
    int SetPlayTime(int nMs);
    int SetPlayIFrame(int nOn);
    int GetPlayTime(int* pMs);
    int GetDownTime(int* pMs);
    int PlaySound(int nOn);
    int SetVolume(int nVolume);
    int CaptureBMP(const char* pszPath);
    int AdjustedWndRect();

    int BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) override;
    int BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) override;
    void OnConnected() override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnTick() override;
    void OnDisConn() override;

    CPlayBuffer& Buffer() { return m_buffer; }
    bool IsSeeking();
    uint64_t BaseStamp() const { return m_nBaseStamp.load(); }

private:
    void Prepare(const SearchFileRecord& record, int nA, int nPosition, int nC, int nIFrame);
    int BuildRecord(uint8_t* pBuffer, size_t nCapacity);
    void OnVodData(const uint8_t* pPayload, int nPayloadLength);
    void Feed();
    void SendControl(uint32_t nCommand, uint32_t nValue);
    void CloseDecoder();

    SearchFileRecord m_record{};  // written by the start calls before Start
    int m_nA = 0;
    int m_nC = 0;
    std::atomic<int> m_nPosition{0};
    std::atomic<int> m_nIFrame{0};
    std::atomic<bool> m_bIFrameChanged{false};
    std::atomic<bool> m_bInfoReceived{false};
    std::atomic<uint64_t> m_nBaseStamp{0};
    std::atomic<uint64_t> m_nLastStamp{0};
    std::atomic<uint64_t> m_nFedStamp{0};  // of the last frame given to the decoder
    std::atomic<bool> m_bPaused{false};
    std::atomic<bool> m_bBuffering{false};
    std::atomic<bool> m_bResume{false};
    std::atomic<bool> m_bDownload{false};
    std::atomic<bool> m_bDrained{false};
    const int m_nMinBufferMs;

    netcommon::CNetLock m_seekLock;  // guards the seek fields
    bool m_bSeekPending = false;
    bool m_bSeeking = false;
    uint64_t m_nSeekTarget = 0;

    netcommon::CNetLock m_decoderLock;  // guards the own decoder and the feeding
    CDecoderPort m_decoder;

    CPlayBuffer m_buffer;
    std::vector<uint8_t> m_repack;  // receive path only
};

}  // namespace streamora
