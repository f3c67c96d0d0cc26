/*
 * Shared fixture and helpers for the record tests. SetUp points the media manager at a loopback
 * record server with shortened waits, and the tests then hand a CTransLog to the library as
 * callback user data. Worker threads append to the log under its lock while the test thread polls
 * it or takes copies.
 */
#include "RecordTestSupport.h"

#include <cstring>

#include "MediaManager.h"
#include "netcommon/NetTiming.h"
#include "WaitUntil.h"

namespace recordtest {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return testsupport::WaitUntil(condition, limit);
}

SearchFileRecord FoundRecord(const char* pszName, int nEndSeconds) {
    SearchFileRecord record;
    // Zeroing first also supplies the terminator: strncpy below writes at most size - 1 bytes.
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.szFile, pszName, sizeof record.szFile - 1);
    std::strcpy(record.szDevIdno, "DEV01");
    record.nYear = 2014;
    record.nMonth = 4;
    record.nDay = 18;
    record.nBegSeconds = 3600;
    record.nEndSeconds = nEndSeconds;
    return record;
}

platsim::CRecordServer::File ServerFile(const std::string& name, uint32_t nSizeBytes) {
    platsim::CRecordServer::File file;
    file.devIdno = "DEV01";
    file.name = name;
    file.year = 2014;
    file.month = 4;
    file.day = 18;
    file.sizeBytes = nSizeBytes;
    return file;
}

void CTransLog::OnMessage(int nMsg, int nParam, void* pUser) {
    auto* pThis = static_cast<CTransLog*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    pThis->m_messages.emplace_back(nMsg, nParam);
}

void CTransLog::OnFile(const SearchFileRecord* pRecord, void* pUser) {
    auto* pThis = static_cast<CTransLog*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    // Stores a copy, so the log does not depend on the record outliving the callback.
    pThis->m_files.push_back(*pRecord);
}

// Returns a copy made under the lock, which stays valid while a worker keeps appending.
std::vector<std::pair<int, int>> CTransLog::Messages() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages;
}

std::vector<SearchFileRecord> CTransLog::Files() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files;
}

// Looks through the whole log, so a message that came before the call counts too. The first match
// supplies the parameter; on a timeout *pParam is left untouched.
bool CTransLog::WaitMessage(int nMsg, int* pParam, std::chrono::milliseconds limit) const {
    return WaitFor(
        [&] {
            // Taken anew for each poll, so callbacks can append in between.
            std::lock_guard<std::mutex> lock(m_lock);
            for (const auto& [msg, param] : m_messages) {
                if (msg == nMsg) {
                    if (pParam != nullptr) *pParam = param;
                    return true;
                }
            }
            return false;
        },
        limit);
}

void RecordTest::SetUp() {
    netcommon::NetTiming timing = netcommon::ScaledNetTiming(kTimeScale);
    // The loopback server answers at once, but on a loaded machine a connect or handshake reply may come later
    // than any scaled wait: those waits keep their full length. No test here waits for them to pass.
    const netcommon::NetTiming full;
    timing.oneShotConnectMs = full.oneShotConnectMs;
    timing.dataSendMs = full.dataSendMs;
    timing.dataReplyMs = full.dataReplyMs;
    netcommon::SetNetTiming(timing);
    // Must precede the Port() call below, which needs a running server.
    ASSERT_TRUE(m_server.Start());
    streamora::CMediaManager* pManager = streamora::CMediaManager::GetInstance();
    pManager->SetDirSvr("127.0.0.1", m_server.Port());
    pManager->SetSession(kSession);
}

void RecordTest::TearDown() {
    m_server.Stop();
    // The timing is process-wide; without this the scaled values would carry over into later
    // tests.
    netcommon::ResetNetTiming();
}

}  // namespace recordtest
