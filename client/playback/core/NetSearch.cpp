#include "playback/core/NetSearch.h"

#include "platform/CodePage.h"
#include "playback/core/PlaybackCalls.h"
#include "playback/core/PlaybackMessages.h"

CNetSearch::~CNetSearch() {
    Stop();
}

int CNetSearch::Start(const QString& devIdno, int nChannel, int nRecordType, int nYear, int nMonth, int nDay,
                      int nBeginSecond, int nEndSecond, int nAlarmType) {
    if (m_hSearch != nullptr) return 1;
    char szIdno[260] = {};
    platform::CopyUtf8Bounded(szIdno, sizeof szIdno, devIdno.toUtf8().toStdString());
    const PlaybackCalls& calls = GetPlaybackCalls();
    STREAMORA_HANDLE hSearch = nullptr;
    calls.sfOpen(&hSearch, szIdno, m_nLocation, m_nFileType);
    if (hSearch == nullptr) return 1;
    m_hSearch = hSearch;
    calls.sfSetMsgCB(hSearch, this, &CNetSearch::OnSearchMsg);
    calls.sfSetFileCB(hSearch, this, &CNetSearch::OnSearchFile);
    // The library takes the date first, then record type and channel.
    const int nResult =
        calls.sfStart(hSearch, nYear, nMonth, nDay, nRecordType, nChannel, nBeginSecond, nEndSecond, nAlarmType);
    // The library's search by date (the device) answers 1 for started and 0 for already running; a search of
    // a fresh handle cannot be running, so its 1 is the start every caller reads as 0.
    if (m_nLocation == kLocationDevice) return nResult == 1 ? 0 : 1;
    return nResult;
}

int CNetSearch::Stop() {
    if (m_hSearch == nullptr) return 0;
    const PlaybackCalls& calls = GetPlaybackCalls();
    calls.sfStop(m_hSearch);
    const int nResult = calls.sfClose(m_hSearch);
    m_hSearch = nullptr;
    m_hNotifyWnd = nullptr;
    return nResult;
}

void CNetSearch::OnSearchMsg(int nCode, int nValue, void* pUser) {
    static_cast<CNetSearch*>(pUser)->PostState(nCode, nValue);
}

void CNetSearch::OnSearchFile(const SearchFileRecord* pRecord, void* pUser) {
    static_cast<CNetSearch*>(pUser)->PostFile(pRecord);
}
