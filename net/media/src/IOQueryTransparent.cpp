/*
 * Runs a single query against the media server and hands the answer to the user's callback.
 * StartQuery stores the type and text, the same record then serves as address request and connect
 * request, and data frames are passed on as they arrive. An end or error frame reports a message
 * and disconnects, but the channel counts as started until Stop is called.
 */
#include "IOQueryTransparent.h"

#include <cstring>

#include "CallbackScope.h"
#include "MediaLog.h"
#include "MediaWire.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
constexpr size_t kQueryRecordSize = 364;
constexpr size_t kParamField = 256;
using netcommon::kFrameAllSent;
using netcommon::kFrameData;
using netcommon::kFrameError;
constexpr uint32_t kKindLog = 23;
constexpr size_t kDataHead = 8;
}  // namespace

CIOQueryTransparent::CIOQueryTransparent() {
    m_nKind = kKindFile;
    m_nRequestType = 6;
    m_nConnectSubType = kSubConnectFile;
    // Makes OnFailure disconnect instead of asking for the address again, which would repeat a
    // query that has ended.
    m_bReconnect = false;
}

CIOQueryTransparent::~CIOQueryTransparent() {
    Stop();
    WaitStopped();
}

void CIOQueryTransparent::SetDataCallback(void* pUser, QueryTransparentDataCallback pfnCallback) {
    // The callback runs under this lock too, so once this returns on another thread the former
    // callback and user pointer are out of use.
    CNetAutoLock lock(&m_queryLock);
    m_pDataUser = pUser;
    m_pfnData = pfnCallback;
}

int CIOQueryTransparent::StartQuery(int nQueryType, const char* pszParam) {
    // BuildRecord reads the type and text without a lock, so they must not change while started. A
    // finished query still needs a Stop before the next one.
    if (IsStarted()) return 1;
    m_nQueryType = nQueryType;
    // Cut by bytes to leave room for the terminator: of a 300-byte text the first 255 are kept.
    m_param = pszParam != nullptr ? std::string(pszParam).substr(0, kParamField - 1) : std::string();
    return Start(kRecvBufferBytes);
}

int CIOQueryTransparent::BuildRecord(uint8_t* pBuffer, size_t nCapacity) const {
    if (nCapacity < kQueryRecordSize) return 0;
    // The fields end at 40 + 256 = 296; the remaining 68 bytes are sent as zeros.
    std::memset(pBuffer, 0, kQueryRecordSize);
    netcommon::WriteU32(pBuffer, m_nRequestType);
    netcommon::WriteText(pBuffer + 4, kDeviceIdField, DevIdno(), kDeviceIdMaxChars);
    netcommon::WriteU32(pBuffer + 36, static_cast<uint32_t>(m_nQueryType));
    netcommon::WriteText(pBuffer + 40, kParamField, m_param, kParamField - 1);
    return static_cast<int>(kQueryRecordSize);
}

int CIOQueryTransparent::BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildRecord(pBuffer, nCapacity);
}

int CIOQueryTransparent::BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildRecord(pBuffer, nCapacity);
}

void CIOQueryTransparent::OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) {
    const int nType = netcommon::CStreamFrame::TypeOf(pFrame[5]);
    switch (nType) {
        case kFrameData: {
            // Checked before the kind is read at offset 4. A payload of exactly 8 bytes passes and
            // gives the callback length 0.
            if (nPayloadLength < static_cast<int>(kDataHead)) return;
            if (netcommon::ReadU32(pPayload + 4) != kKindLog) return;
            const uint8_t* pData = pPayload + kDataHead;
            const int nLength = nPayloadLength - static_cast<int>(kDataHead);
            {
                CNetAutoLock lock(&m_queryLock);
                MediaLog(2, "CBData::nBufLen[进入数据回调函数,判断回调指针]");
                if (m_pfnData != nullptr) {
                    MediaLog(2, "CBData::nBufLen[回调数据长度%d]", nLength);
                    // Lets a Stop made inside the callback see that it is on the channel's own
                    // call, so it leaves the pool removal to Run instead of waiting.
                    CCallbackScope scope(this);
                    m_pfnData(pData, nLength, m_pDataUser);
                }
                MediaLog(2, "CBData::nBufLen[离开数据回调]");
            }
            // Concerns the log only: shorter data has already reached the callback, but the reads
            // below need a whole record.
            if (static_cast<size_t>(nLength) < kLogRecordBytes) {
                MediaLog(2, "CIOQueryTransparent::OnRecvPack[CBData:%d  数据长度小于日志结构体)]", nLength);
            } else {
                // The text of the first record is bounded by the record itself.
                const std::string text = netcommon::ReadText(pData + 8, kLogRecordBytes - 8);
                MediaLog(2, "CIOQueryTransparent::OnRecvPack[CBData:%d) ]", nLength);
                MediaLog(2, "CIOQueryTransparent::OnRecvPack[CBData:%d:%d:%d %d-%d-%d %d %s ]", pData[0], pData[1],
                         pData[2], pData[3], pData[4], pData[5], pData[6], text.c_str());
            }
            return;
        }
        case kFrameAllSent:
            // Reported before OnFailure, which sets the stopping flag tested here; a second end
            // frame therefore gives no second message.
            if (!IsStopping()) {
                ReportMessage(STREAMORA_REAL_MSG_FINISHED);
                MediaLog(2, "CIOQueryTransparent::OnRecvPack[CallBackIOMsg(STREAMORA_REAL_MSG_FINISHED)]");
            }
            OnFailure();
            return;
        case kFrameError:
            ReportMessage(STREAMORA_REAL_MSG_UNKNOW);
            MediaLog(2, "CIOQueryTransparent::OnRecvPack[CallBackIOMsg(STREAMORA_REAL_MSG_UNKNOW)]");
            // Does nothing when the message callback has already stopped the channel, as the
            // connection pointers are then null.
            OnFailure();
            return;
        case kFrameHeartbeat:
            Heartbeat();
            MediaLog(2, "CIOQueryTransparent::OnRecvPack[SendHeart()]");
            return;
        default:
            netcommon::DebugTrace("CIOQueryTransparent, unkown pack[%d]", nType);
            MediaLog(2, "CIOQueryTransparent::OnRecvPack[unkown pack)]");
            return;
    }
}

void CIOQueryTransparent::OnTick() {
    // Run calls this on each pass while the connection is ready; no interval is kept here.
    Heartbeat();
}

}  // namespace streamora
