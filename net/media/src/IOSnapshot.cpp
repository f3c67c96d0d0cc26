/*
 * Fetches one picture from a device and passes it on piece by piece, without putting it together.
 * The same record, holding the device, channel and option, serves for both the address request and
 * the connect request. Each piece goes to the callback with its offset, so the receiver places it;
 * the end frame or the error frame then reports a message and shuts the channel down.
 */
#include "IOSnapshot.h"

#include <cstring>

#include "CallbackScope.h"
#include "MediaConn.h"
#include "MediaWire.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "netcommon/NetUtil.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
constexpr size_t kSnapRecordSize = 364;
using netcommon::kFrameAllSent;
using netcommon::kFrameData;  // a piece of the picture
using netcommon::kFrameError;
constexpr uint32_t kKindPicture = 3;
constexpr size_t kPieceHead = 8;
}  // namespace

CIOSnapshot::CIOSnapshot(uint8_t nOption) : m_nOption(nOption) {
    m_nKind = kKindFile;
    m_nRequestType = 1;
    m_nConnectSubType = kSubConnectFile;
    m_bReconnect = false;
}

CIOSnapshot::~CIOSnapshot() {
    Stop();
    WaitStopped();
}

void CIOSnapshot::SetSnapDataCallback(void* pUser, SnapDataCallback pfnCallback) {
    CNetAutoLock lock(&m_snapLock);
    m_pSnapUser = pUser;
    m_pfnSnap = pfnCallback;
}

// Writes nothing and returns 0 when the buffer is under 364 bytes. What the fields leave over,
// such as bytes 41 to 363, stays zero from the memset.
int CIOSnapshot::BuildRecord(uint8_t* pBuffer, size_t nCapacity) const {
    if (nCapacity < kSnapRecordSize) return 0;
    std::memset(pBuffer, 0, kSnapRecordSize);
    netcommon::WriteU32(pBuffer, m_nRequestType);
    netcommon::WriteText(pBuffer + 4, kDeviceIdField, DevIdno(), kDeviceIdMaxChars);
    netcommon::WriteU32(pBuffer + 36, static_cast<uint32_t>(ChannelNo()));
    pBuffer[40] = m_nOption;
    return static_cast<int>(kSnapRecordSize);
}

int CIOSnapshot::BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildRecord(pBuffer, nCapacity);
}

int CIOSnapshot::BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildRecord(pBuffer, nCapacity);
}

void CIOSnapshot::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    const int nType = netcommon::CStreamFrame::TypeOf(pFrame[5]);
    switch (nType) {
        case kFrameData: {
            if (nPayloadLength < static_cast<int>(kPieceHead)) return;  // no room for offset and kind
            if (netcommon::ReadU32(pPayload + 4) != kKindPicture) return;
            const uint32_t nOffset = netcommon::ReadU32(pPayload);
            const uint64_t nLength = static_cast<uint64_t>(nPayloadLength) - kPieceHead;
            // Added in 64 bits, since in 32 an offset of 4294967295 plus 100 would wrap to 99 and
            // pass. An offset of 5119000 with 1000 bytes just fits; 1001 are dropped. The limit
            // also keeps both casts to int below from going negative.
            if (uint64_t{nOffset} + nLength > kMaxPictureBytes) return;  // would pass the end of any picture
            CNetAutoLock lock(&m_snapLock);
            CCallbackScope scope(this);
            // Called with m_snapLock held, so another thread that changes the callback waits until
            // a running call has returned.
            if (m_pfnSnap != nullptr)
                m_pfnSnap(pPayload + kPieceHead, static_cast<int>(nLength), static_cast<int>(nOffset), m_pSnapUser);
            return;
        }
        case kFrameAllSent:
            // No finished message is reported once a stop is under way.
            if (!IsStopping()) ReportMessage(STREAMORA_REAL_MSG_FINISHED);
            OnFailure();  // no reconnect: sets the stopping flag and disconnects
            return;
        case kFrameError:
            ReportMessage(STREAMORA_REAL_MSG_UNKNOW);
            OnFailure();
            return;
        case kFrameHeartbeat:
            Heartbeat();
            return;
        default:
            netcommon::DebugTrace("CIOSnapshot, unkown pack[%d]", nType);
            return;
    }
}

void CIOSnapshot::OnTick() {
    Heartbeat();
}

}  // namespace streamora
