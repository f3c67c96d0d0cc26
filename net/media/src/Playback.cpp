/*
 * Plays or downloads a recorded file that a media server streams. Received frames go through
 * OnVodData into the play buffer, and OnTick feeds them from there to the decoder, pausing the
 * feed to gather a reserve when both run dry. A seek is answered from the buffer if it can be;
 * otherwise SetPlayTime leaves a request that the next tick sends to the server. Stamps are
 * microseconds on the server's scale, and m_nBaseStamp from the file information turns them into
 * positions in milliseconds. Locks are taken in the order seek, decoder, buffer.
 */
#include "Playback.h"

#include <algorithm>
#include <cstring>

#include "MediaConfig.h"
#include "MediaConn.h"
#include "MediaLog.h"
#include "MediaWire.h"
#include "RepackedFrame.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::CNetAutoLock;
using netcommon::ReadU32;
using netcommon::WriteU32;

namespace {
constexpr uint32_t kRequestPlayback = 5;
constexpr size_t kPlaybackRecordSize = 364;
using netcommon::kFrameAllSent;
using netcommon::kFrameControl;
using netcommon::kFrameData;
using netcommon::kFrameError;
constexpr uint32_t kControlIFrame = 1;
constexpr uint32_t kControlSeek = 2;
constexpr int kRecvBufferBytes = 307200;
constexpr size_t kVodHeadSize = 24;  // 8 bytes not read, then kind/type, length, stamp low, stamp high

// The whole stamp whose low half is nLow and which lies nearest to nReference: the low half wraps every 2^32
// microseconds (71.6 minutes), so the high half may be the reference's, one more or one less.
uint64_t UnwrapLowStamp(uint32_t nLow, uint64_t nReference) {
    constexpr uint64_t kWrap = 1ull << 32;
    const uint64_t nSame = (nReference & ~(kWrap - 1)) | nLow;
    // With reference 0x100000010 and low half 0xFFFFFFF0, nSame is 0x1FFFFFFF0, more than half a
    // wrap ahead, so the result is 0xFFFFFFF0, 32 microseconds before the reference. The last
    // condition stops the subtraction from going below 0.
    if (nSame > nReference && nSame - nReference > kWrap / 2 && nSame >= kWrap) return nSame - kWrap;
    // The opposite case: reference 0xFFFFFFF0 and low half 0x10 give nSame 0x10, far behind, so
    // one wrap is added and the result is 0x100000010.
    if (nSame < nReference && nReference - nSame > kWrap / 2) return nSame + kWrap;
    return nSame;
}
}  // namespace

CPlayback::CPlayback() : m_nMinBufferMs(ConfigPlaybackDelayMinMs()) {
    m_nKind = kKindFile;
    m_nRequestType = kRequestPlayback;
    m_nConnectSubType = kSubConnectFile;
    m_bReconnect = true;
    netcommon::DebugTrace("CPlayback::CPlayback() Initialize");
}

CPlayback::~CPlayback() {
    StopForClose();
    // StopPlay and StopDown return early when Stop reports failure, so the wait and the clean-up
    // are repeated here, before the members are destroyed.
    WaitStopped();
    CloseDecoder();
    m_buffer.Close(!m_bDownload.load());
    netcommon::DebugTrace("CPlayback::CPlayback() Free");
}

void CPlayback::StopForClose() {
    // Closing a running download keeps its file; only a temporary playback file is deleted.
    if (m_bDownload.load()) {
        StopDown();
    } else {
        StopPlay();
    }
}

// Clears what an earlier run left behind and must come before Start. With no base stamp and no
// file information, SetPlayTime refuses until the server has sent that information. Buffering
// starts off, so the first tick that finds nothing to play switches it on.
void CPlayback::Prepare(const SearchFileRecord& record, int nA, int nPosition, int nC, int nIFrame) {
    m_record = record;
    m_nA = nA;
    m_nPosition = nPosition;
    m_nC = nC;
    m_nIFrame = nIFrame;
    m_bInfoReceived = false;
    m_nBaseStamp = 0;
    m_nLastStamp = 0;
    m_nFedStamp = 0;
    m_bPaused = false;
    m_bBuffering = false;
    m_bIFrameChanged = false;
    m_bResume = false;
    m_bDrained = false;
    CNetAutoLock lock(&m_seekLock);
    m_nSeekTarget = 0;
    m_bSeekPending = false;
    m_bSeeking = false;
}

void CPlayback::CloseDecoder() {
    CNetAutoLock lock(&m_decoderLock);
    m_decoder.Close();
}

int CPlayback::StartPlay(const SearchFileRecord& record, int nA, unsigned nBeginMs, int nC, int nIFrame, HWND hWnd,
                         int nMode) {
    if (IsStarted()) return 1;
    Prepare(record, nA, static_cast<int>(nBeginMs), nC, nIFrame);
    m_bDownload = false;
    {
        CNetAutoLock lock(&m_decoderLock);
        // Without a window, or when the decoder does not open, the channel still runs: OnVodData
        // then stores repackaged frames and Feed reads none.
        if (hWnd != nullptr && m_decoder.Open(nMode)) {
            m_decoder.SetStreamMode(1);
            m_decoder.SetPlayWnd(hWnd);
            m_decoder.SetPlayIFrame(nIFrame);
        }
    }
    if (!m_buffer.OpenTemp()) {
        CloseDecoder();
        return 1;
    }
    MediaLog(2, "CPlayback::StartPlay %s", m_record.szFile);
    netcommon::DebugTrace("CPlayback::StartPlay nBegMinSecond:%d", m_nPosition.load());
    return Start(kRecvBufferBytes);
}

int CPlayback::StartDown(const SearchFileRecord& record, int nA, int nPosition, int nC, int nIFrame,
                         const char* pszPath, int nAppend) {
    MediaLog(2, "CPlayback::StartDown %s", record.szFile);
    // Checked before Prepare, so a refused call leaves the state of a running channel untouched.
    if (IsStarted() || pszPath == nullptr || pszPath[0] == '\0') return 1;
    Prepare(record, nA, nPosition, nC, nIFrame);
    m_bDownload = true;
    if (!m_buffer.Open(pszPath, nAppend != 0)) return 1;
    // Comes after Open, which clears download mode and finds the end of the file, and before
    // Start, so that the preamble is in place before the first frame.
    m_buffer.WriteFileHead(m_record);
    MediaLog(2, "CPlayback::StartDown WriteFileHead");
    return Start(kRecvBufferBytes);
}

int CPlayback::StopPlay() {
    // When Stop fails, the decoder and buffer are left alone. Otherwise they are closed only after
    // the wait, since the receive and tick handlers use both.
    if (Stop() != 0) return 1;
    WaitStopped();
    CloseDecoder();
    m_buffer.Close(!m_bDownload.load());
    netcommon::DebugTrace("CPlayback::StopPlay");
    return 0;
}

int CPlayback::StopDown() {
    if (Stop() != 0) return 1;
    WaitStopped();
    m_buffer.Close(false);
    return 0;
}

// Fills the same 364-byte request for the address and the connect exchange and returns its size,
// or 0 when the buffer is too small. Bytes not written below stay zero from the memset.
int CPlayback::BuildRecord(uint8_t* p, size_t nCapacity) {
    if (nCapacity < kPlaybackRecordSize) return 0;
    std::memset(p, 0, kPlaybackRecordSize);
    WriteU32(p, kRequestPlayback);
    netcommon::WriteText(p + 4, 32, netcommon::ReadText(reinterpret_cast<const uint8_t*>(m_record.szDevIdno), 32), 31);
    WriteU32(p + 36, static_cast<uint32_t>(m_record.nLocation));
    WriteU32(p + 40, static_cast<uint32_t>(m_record.nServerId));
    WriteU32(p + 48, static_cast<uint32_t>(m_nA));
    uint32_t nPosition = static_cast<uint32_t>(m_nPosition.load());
    {
        CNetAutoLock lock(&m_seekLock);
        const uint64_t nLast = m_nLastStamp.load();
        const uint64_t nBase = m_nBaseStamp.load();
        // After a lost connection the request continues where the stream stopped: last stamp
        // 65000000 and base 5000000 give 60000 ms. During a seek the last stamp may still belong
        // to the old place, so the sought position in m_nPosition is sent instead.
        if (m_bResume.load() && !m_bSeeking && m_bInfoReceived.load() && nLast != 0 && nLast >= nBase) {
            nPosition = static_cast<uint32_t>((nLast - nBase) / 1000);
        }
    }
    WriteU32(p + 52, nPosition);
    WriteU32(p + 56, static_cast<uint32_t>(m_nC));
    WriteU32(p + 60, static_cast<uint32_t>(m_nIFrame.load()));
    netcommon::WriteText(p + 64, 260, netcommon::ReadText(reinterpret_cast<const uint8_t*>(m_record.szFile), 252), 259);
    // For 2024 the sum is 2072, which is 8 * 256 + 24, so the byte holds 24.
    p[324] = static_cast<uint8_t>(m_record.nYear + 48);  // year - 2000 in the low byte
    p[325] = static_cast<uint8_t>(m_record.nMonth);
    p[326] = static_cast<uint8_t>(m_record.nDay);
    WriteU32(p + 328, static_cast<uint32_t>(m_record.nBegSeconds));
    return static_cast<int>(kPlaybackRecordSize);
}

int CPlayback::BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildRecord(pBuffer, nCapacity);
}

int CPlayback::BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildRecord(pBuffer, nCapacity);
}

void CPlayback::OnConnected() {
    // The connect record already carried the position and the I-frame setting, so neither has to
    // be sent again as a control frame. m_bSeeking stays set, so frames before the target are
    // still dropped.
    m_bResume = false;
    m_bIFrameChanged = false;
    CNetAutoLock lock(&m_seekLock);
    m_bSeekPending = false;
}

void CPlayback::OnDisConn() {
    netcommon::DebugTrace("CPlayback::OnDisConn");
    // Makes the next BuildRecord ask for the position reached instead of the original start.
    m_bResume = true;
}

bool CPlayback::IsSeeking() {
    CNetAutoLock lock(&m_seekLock);
    return m_bSeeking;
}

void CPlayback::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    const int nType = netcommon::CStreamFrame::TypeOf(pFrame[5]);
    switch (nType) {
        case kFrameHeartbeat:
            Heartbeat();
            break;
        case kFrameAllSent:
            // The flag is tested before it is set, so repeated all-sent frames give one message. A
            // seek to the server clears it, and the end can then be reported again.
            if (!IsStopping() && !m_bServerFinished.load()) ReportMessage(STREAMORA_REAL_MSG_FINISHED);
            m_bServerFinished = true;
            break;
        case kFrameError:
            ReportMessage(STREAMORA_REAL_MSG_UNKNOW);
            Restart();
            break;
        case kFrameData:
            OnVodData(pPayload, nPayloadLength);
            break;
        default:
            netcommon::DebugTrace("CPlayback, unkown pack[%d]", nType);
            break;
    }
}

void CPlayback::OnVodData(const uint8_t* pPayload, int nPayloadLength) {
    if (nPayloadLength < static_cast<int>(kVodHeadSize)) return;
    const int nKind = static_cast<int>(ReadU32(pPayload + 8));
    const uint32_t nDeclared = ReadU32(pPayload + 12);
    const uint64_t nStamp =
        static_cast<uint64_t>(ReadU32(pPayload + 16)) | static_cast<uint64_t>(ReadU32(pPayload + 20)) << 32;
    const uint8_t* pData = pPayload + kVodHeadSize;
    // The length field may not claim more than the frame carries.
    const int nLength =
        static_cast<int>(std::min<uint64_t>(nDeclared, static_cast<uint64_t>(nPayloadLength) - kVodHeadSize));
    if (nKind == kFrameTypeFileInfo) {
        // UpdateFileInfo and the reads below take fixed offsets from this block, so a shorter one
        // is ignored whole.
        if (nLength < static_cast<int>(kFileInfoSize)) return;
        const uint64_t nBase = static_cast<uint64_t>(ReadU32(pData + 24)) | static_cast<uint64_t>(ReadU32(pData + 28))
                                                                                << 32;
        // Stored before m_bInfoReceived, so a thread that sees the flag set also finds the base
        // stamp.
        m_nBaseStamp = nBase;
        m_bInfoReceived = ReadU32(pData + 8) != 0;
        if (m_buffer.HasFile()) m_buffer.UpdateFileInfo(pData);
        return;
    }
    if (nKind == kFrameTypeHead) {
        // The stream head goes straight to the decoder and is not put in the buffer; with no open
        // decoder it is dropped.
        CNetAutoLock lock(&m_decoderLock);
        if (m_decoder.IsOpen()) m_decoder.InputFrame(pData, nLength, kFrameTypeHead, 0, 0);
        return;
    }
    // Zero means no stamp yet to the readers of m_nLastStamp, so a frame without one must not
    // overwrite the last real value.
    if (nStamp != 0) m_nLastStamp = nStamp;
    {
        // After a seek that went to the server, frames older than the target are not wanted.
        CNetAutoLock lock(&m_seekLock);
        if (m_bSeeking) {
            if (nStamp < m_nSeekTarget) {
                netcommon::DebugTrace("CPlayback::DoRecvVodData SetPlayTime Unvalid Stamp:%llu",
                                      static_cast<unsigned long long>(nStamp));
                return;
            }
            // The first frame at or past the target ends the seek. With target 65000000, a frame
            // stamped 64960000 is dropped, while one at 65000000 passes and so do those after it.
            m_bSeeking = false;
        }
    }
    bool bOwnDecoder;
    {
        // The lock covers only the test, so writing the frame to disk does not hold up calls that
        // need the decoder.
        CNetAutoLock lock(&m_decoderLock);
        bOwnDecoder = m_decoder.IsOpen();
    }
    if (bOwnDecoder) {
        m_buffer.AddFrameInfo(pData, nLength, nKind, nStamp);
        return;
    }
    // Without an own decoder the frame is stored repackaged, as the record file holds it; its length field says
    // what was written, so a frame cut to what it carried keeps the file's frames in step.
    const size_t nTotal = RepackFrame(nKind, pData, nLength, static_cast<uint32_t>(nStamp),
                                      static_cast<uint32_t>(nStamp >> 32), m_repack);
    if (nTotal != 0) m_buffer.AddFrameInfo(m_repack.data(), static_cast<int>(nTotal), nKind, nStamp);
}

void CPlayback::SendControl(uint32_t nCommand, uint32_t nValue) {
    uint8_t payload[8];
    WriteU32(payload, nCommand);
    WriteU32(payload + 4, nValue);
    // With no media connection the command is dropped. The values are not lost, because the next
    // connect record carries the current position and I-frame setting.
    if (CMediaConn* pConn = MediaConn()) pConn->SendFrame(kFrameControl, payload, sizeof payload);
}

void CPlayback::OnTick() {
    {
        CNetAutoLock lock(&m_seekLock);
        if (m_bSeekPending) {
            // Old frames leave the buffer and the decoder before the seek command goes out, so
            // that they do not play on ahead of the new position. The seek lock is held
            // throughout, which keeps SetPlayTime from changing the target halfway.
            m_buffer.Reset();
            {
                CNetAutoLock decoder(&m_decoderLock);
                if (m_decoder.IsOpen()) m_decoder.ResetStream();
            }
            SendControl(kControlSeek, static_cast<uint32_t>(m_nPosition.load()));
            m_bSeekPending = false;
        }
    }
    // StartDown opens no decoder, so a download has nothing to feed.
    if (m_bDownload.load()) return;
    Feed();
    // Reading and clearing the flag is one atomic step, so a change made just afterwards sets it
    // again and is sent on the next tick.
    if (m_bIFrameChanged.exchange(false)) SendControl(kControlIFrame, static_cast<uint32_t>(m_nIFrame.load()));
}

void CPlayback::Feed() {
    if (m_bDrained.load()) return;
    CNetAutoLock lock(&m_decoderLock);
    bool bReady;
    if (m_bPaused.load()) {
        bReady = false;
    } else if (!m_bBuffering.load()) {
        // Buffering ends once the reserve reaches m_nMinBufferMs. It also ends when the server has
        // sent everything, since a short remainder would otherwise never reach that limit and
        // never play.
        bReady = true;
    } else if (m_bServerFinished.load() || m_buffer.BufferedMs() >= static_cast<uint64_t>(m_nMinBufferMs)) {
        m_bBuffering = false;
        bReady = true;
    } else {
        bReady = false;
    }
    int nFed = 0;
    const int nHeld = m_decoder.VideoFrames();
    // Up to 10 frames are read in a tick, and only while the decoder reports 9 or fewer waiting,
    // so the rest stays in the file and not in the decoder.
    if (bReady && m_decoder.IsOpen() && nHeld <= 9) {
        nFed = m_buffer.ReadFrames(10, [&](const uint8_t* pData, int nLength, int nFrameType, uint64_t nStamp) {
            // Kept as the full 64-bit stamp, because the decoder later returns only 32 bits and
            // GetPlayTime needs a near reference to restore the rest.
            m_nFedStamp = nStamp;
            m_decoder.InputFrame(pData, nLength, nFrameType, static_cast<int>(static_cast<uint32_t>(nStamp)),
                                 static_cast<int>(static_cast<uint32_t>(nStamp >> 32)));
        });
    }
    // Nothing was fed and the decoder is empty: either the recording is over or the network is
    // behind. A pause looks the same and is left out, so it neither ends the playback nor starts
    // buffering.
    if (nFed == 0 && nHeld == 0 && !m_bPaused.load()) {
        if (m_bServerFinished.load()) {
            m_bDrained = true;
            // Reported once; the caller stops the channel, which sends the stop frame.
            ReportMessage(STREAMORA_MSG_PLAY_DRAINED);
        } else {
            m_bBuffering = true;
        }
    }
}

int CPlayback::Pause(int nPause) {
    // Stops Feed from reading, while received frames are still added to the buffer.
    m_bPaused = nPause != 0;
    CNetAutoLock lock(&m_decoderLock);
    m_decoder.Pause(nPause);
    return 0;
}

int CPlayback::SetPlayRate(int nRate) {
    CNetAutoLock lock(&m_decoderLock);
    m_decoder.SetPlayRate(nRate);
    return 0;
}

int CPlayback::SetPlayIFrame(int nOn) {
    // The value is stored before the flag, so the tick that sees the flag sends the new value. The
    // decoder is switched at once, the server on that tick.
    m_nIFrame = nOn;
    m_bIFrameChanged = true;
    CNetAutoLock lock(&m_decoderLock);
    m_decoder.SetPlayIFrame(nOn);
    return 0;
}

int CPlayback::SetPlayTime(int nMs) {
    // Same order as the tick: seek lock, then decoder lock.
    CNetAutoLock seek(&m_seekLock);
    CNetAutoLock lock(&m_decoderLock);
    const uint64_t nBase = m_nBaseStamp.load();
    // Without the file information there is no base to turn a position into a stamp, so the call
    // fails.
    if (nBase == 0 && !m_bInfoReceived.load()) return 1;
    // Negative positions count as 0. With base 5000000 and 60000 ms the target is 65000000.
    const uint64_t nTarget = nBase + static_cast<uint64_t>(std::max(nMs, 0)) * 1000;
    // A target among the stored frames needs no server request: the read index moves, and the
    // decoder drops what it held from the old place.
    if (m_buffer.SeekInside(nTarget)) {
        if (m_decoder.IsOpen()) m_decoder.ResetStream();
        return 0;
    }
    m_nPosition = nMs;
    m_nSeekTarget = nTarget;
    m_bSeeking = true;
    m_bSeekPending = true;
    // The server will send data again, so both end marks are cleared; with m_bDrained still set,
    // Feed would return at once and the new frames would not play.
    m_bServerFinished = false;
    m_bDrained = false;
    return 0;
}

int CPlayback::GetPlayTime(int* pMs) {
    if (pMs == nullptr) return 1;
    {
        CNetAutoLock seek(&m_seekLock);
        // Until a frame from the new place arrives, the decoder's stamp belongs to the old one, so
        // the requested position is reported.
        if (m_bSeeking) {
            *pMs = m_nPosition.load();
            return 0;
        }
    }
    int nStamp;
    {
        CNetAutoLock lock(&m_decoderLock);
        nStamp = m_decoder.PlayStamp();
    }
    const uint64_t nBase = m_nBaseStamp.load();
    if (nStamp != 0) {
        // The decoder gives the stamp's low half; the frame it shows was fed a moment ago, so the whole stamp is
        // the one nearest to the last stamp fed.
        const uint64_t nFed = m_nFedStamp.load();
        // When no frame has been fed yet, the base stamp serves as the reference. With base
        // 5000000, a full stamp of 65000000 gives 60000 ms.
        const uint64_t nFull = UnwrapLowStamp(static_cast<uint32_t>(nStamp), nFed != 0 ? nFed : nBase);
        *pMs = nFull >= nBase ? static_cast<int>((nFull - nBase) / 1000) : 0;
    } else {
        *pMs = m_nPosition.load();
    }
    return 0;
}

int CPlayback::GetDownTime(int* pMs) {
    if (pMs == nullptr) return 1;
    {
        CNetAutoLock seek(&m_seekLock);
        if (m_bSeeking) {
            *pMs = m_nPosition.load();
            return 0;
        }
    }
    // The record's length in milliseconds: from second 3600 to 3660 it is 60000. It is both the
    // result for a finished download and the upper limit while one runs.
    const int64_t nWhole = (static_cast<int64_t>(m_record.nEndSeconds) - m_record.nBegSeconds) * 1000;
    if (m_bServerFinished.load()) {
        *pMs = static_cast<int>(nWhole);
        return 0;
    }
    const uint64_t nLast = m_nLastStamp.load();
    const uint64_t nBase = m_nBaseStamp.load();
    // Progress follows the last received stamp. Before the first stamp, or with one below the
    // base, it is 0, which also avoids an unsigned wrap in the subtraction.
    if (nLast != 0 && nLast >= nBase) {
        *pMs = static_cast<int>(std::min<int64_t>(static_cast<int64_t>((nLast - nBase) / 1000), nWhole));
    } else {
        *pMs = 0;
    }
    return 0;
}

// Like the other setters here it holds m_decoderLock, so it cannot run in the middle of a feed,
// and it reports 0 whatever the decoder does.
int CPlayback::PlaySound(int nOn) {
    CNetAutoLock lock(&m_decoderLock);
    m_decoder.PlaySound(nOn);
    return 0;
}

int CPlayback::SetVolume(int nVolume) {
    CNetAutoLock lock(&m_decoderLock);
    m_decoder.SetVolume(nVolume);
    return 0;
}

// Unlike the setters, this and AdjustedWndRect pass the decoder's own result to the caller.
int CPlayback::CaptureBMP(const char* pszPath) {
    CNetAutoLock lock(&m_decoderLock);
    return m_decoder.CaptureBMP(pszPath);
}

int CPlayback::AdjustedWndRect() {
    CNetAutoLock lock(&m_decoderLock);
    return m_decoder.AdjustedWndRect();
}

}  // namespace streamora
