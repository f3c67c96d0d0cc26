/*
 * Runs a file search on a worker thread over one TCP connection. StartSearchEx stores eleven
 * values and starts the worker; RequestStep then connects, sends the 136-byte request and checks
 * the reply, and OnData turns found-file frames into records for the result callback. The worker
 * reads the values, the device id and the search parameter without a lock, so they must be in
 * place before the start.
 */
#include "ISrvSrchFile.h"

#include <cstring>
#include <span>
#include <vector>

#include "FileRecord.h"
#include "IDataRecv.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/DataServer.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"

namespace streamora {

using namespace netcommon;

namespace {
constexpr size_t kBodySize = 88;
constexpr size_t kRequestSize = kCtrlHeaderSize + kBodySize;
static_assert(kRequestSize == 136);
constexpr uint8_t kMainSearch = 4;

// nSeconds counts from midnight and is split into hour, minute and second: 3661 is written as 1,
// 1, 1. Bytes 4-5 and 14-15 of the 16 stay zero.
void WriteTime(uint8_t* p, int nYear, int nMonth, int nDay, int nSeconds) {
    std::memset(p, 0, 16);
    WriteU16(p, static_cast<uint16_t>(nYear));
    WriteU16(p + 2, static_cast<uint16_t>(nMonth));
    WriteU16(p + 6, static_cast<uint16_t>(nDay));
    WriteU16(p + 8, static_cast<uint16_t>(nSeconds / 3600));
    WriteU16(p + 10, static_cast<uint16_t>(nSeconds / 60 % 60));
    WriteU16(p + 12, static_cast<uint16_t>(nSeconds % 60));
}
}  // namespace

CISrvSrchFile::CISrvSrchFile(int nSearchType) : m_nSearchType(nSearchType) {}

CISrvSrchFile::~CISrvSrchFile() {
    StopWorker();  // before the hooks go
}

void CISrvSrchFile::SetSearchMsgCB(void* pUser, TransMsgCallback pfnCallback) {
    SetMsgCallback(pUser, pfnCallback);
}

int CISrvSrchFile::GetSearchMsg(int* pMsg, int* pParam) {
    return GetLastMessage(pMsg, pParam);
}

int CISrvSrchFile::StopSearch() {
    return StopWorker();
}

// Type 2 with parameter 1 gives 7, and type 4 with parameter 2 gives 5. Other pairs give -1, which
// makes RequestStep fail before it connects.
int CISrvSrchFile::RequestSubType(int nSearchType, int nParam) {
    if (nSearchType == 2) return nParam == 1 ? 7 : nParam == 2 ? 9 : -1;
    if (nSearchType == 4) return nParam == 1 ? 16 : nParam == 2 ? 5 : -1;
    return -1;
}

int CISrvSrchFile::StartSearch(const int (&v)[8]) {
    // The one date fills both slots 0-2 and 4-6; v[5] and v[6] become the begin and end seconds in
    // slots 3 and 7. v[3], v[4] and v[7] move to slots 8, 9 and 10.
    const int values[11] = {v[0], v[1], v[2], v[5], v[0], v[1], v[2], v[6], v[3], v[4], v[7]};
    return StartSearchEx(values);
}

int CISrvSrchFile::StartSearchEx(const int (&v)[11]) {
    // A running search keeps its values: they are replaced only once no worker can be reading
    // them.
    if (IsWorkerRunning()) return 1;
    StopWorker();  // an ended worker is joined first
    // The route is chosen once per search, so a repeated RequestStep takes the same one.
    m_bUseAddrRequest = HasFixedServer();
    std::memcpy(m_values, v, sizeof m_values);
    return StartWorker() == 1 ? 0 : 1;  // a worker thread that cannot be made started nothing
}

// Slots 9 and 8 go out in that order, at offsets 32 and 36. The text limit of 31 leaves a zero at
// the end of its 32-byte field, and bytes 76 to 87 stay zero.
void CISrvSrchFile::BuildBody(uint8_t* p) const {
    std::memset(p, 0, kBodySize);
    WriteText(p, 32, m_devIdno, 31);
    WriteU32(p + 32, static_cast<uint32_t>(m_values[9]));
    WriteU32(p + 36, static_cast<uint32_t>(m_values[8]));
    WriteTime(p + 40, m_values[0], m_values[1], m_values[2], m_values[3]);
    WriteTime(p + 56, m_values[4], m_values[5], m_values[6], m_values[7]);
    WriteU32(p + 72, static_cast<uint32_t>(m_values[10]));
}

int CISrvSrchFile::RequestStep(int* pSocket, bool* pRetry) {
    *pRetry = false;
    *pSocket = kNoSocket;
    const int nSub = RequestSubType(m_nSearchType, m_nSearchParam);
    // Without a valid sub type there is no request the server could answer.
    if (nSub < 0) return kTransErrRequest;
    int s = kNoSocket;
    if (m_bUseAddrRequest) {
        if (ConnectToAddrReply(AddrRecord(), ServerAddress(), &Thread(), &s) != 0) return kTransErrRequest;
    } else {
        const std::string address = ServerAddress();
        if (ConnectToHost(&s, address.c_str(), ServerPort(), GetNetTiming().oneShotConnectMs, Thread().StopFd()) != 0) {
            return kTransErrRequest;
        }
    }
    uint8_t request[kRequestSize];
    CCtrlHeader::Build(request, kMainSearch, static_cast<uint16_t>(nSub), kRequestSize, SessionText().c_str(), 0);
    // Clears the last four bytes of the 48-byte header, so it has to come after Build.
    std::memset(request + 44, 0, 4);
    BuildBody(request + kCtrlHeaderSize);
    DataHandshake handshake;
    handshake.mainType = kMainSearch;
    // The expected reply sub type is one above the request's: 7 is answered by 8.
    handshake.replySubType = static_cast<uint16_t>(nSub + 1);
    uint8_t reply[kCtrlHeaderSize];
    bool bRefused = false;
    const int nResult = RunDataHandshake(s, request, handshake, &Thread(), reply, &bRefused);
    if (nResult == 0) {
        *pSocket = s;
        return 0;
    }
    *pRetry = bRefused && nResult == kTransErrBusy;
    return nResult;
}

void CISrvSrchFile::OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) {
    const uint32_t nKind = ReadU32(pPayload + 4);
    if (nKind != 2 && nKind != 8) return;
    // A negative length becomes an empty span; cast directly to size_t it would turn into a huge
    // one.
    const auto file = FoundFile::Parse(std::span<const uint8_t>(pData, nLength > 0 ? static_cast<size_t>(nLength) : 0));
    if (!file) return;  // a record cut short is not read
    ReportFile(MakeSearchFileRecord(*file, m_devIdno, m_values[0], m_values[1], m_values[2], false,
                                    static_cast<int>(file->value308)));
}

}  // namespace streamora
