#pragma once

// A search of recording files of one device channel (or all, -1) on one day between two seconds of the day,
// in one RecordLocation. Found files and the end arrive at the notify window as posted messages: the state
// message with (code, value) — 1 failed with the transport's result code, 3 ended — and the file message with
// a heap copy of the SearchFileRecord that the receiver deletes. One object serves one search; deleting it
// stops the search, and nothing is posted after Stop returns.

#include <QString>

#include "platform/WinTypes.h"
#include "streamora/streamora.h"

class CSearch {
public:
    // 1, 2 and 4 search through the media library, 3 the local recordings; any other location gives null.
    static CSearch* Create(int nLocation, int nFileType);

    virtual ~CSearch() = default;
    CSearch(const CSearch&) = delete;
    CSearch& operator=(const CSearch&) = delete;

    void SetNotify(HWND window, UINT nStateMsg, UINT nFileMsg);
    // 0 when the search started; the library's non-zero result when it refused (nothing is posted then).
    virtual int Start(const QString& devIdno, int nChannel, int nRecordType, int nYear, int nMonth, int nDay,
                      int nBeginSecond, int nEndSecond, int nAlarmType) = 0;
    // The library's close result for a running search, 0 without one (a second call).
    virtual int Stop() = 0;

    int GetLocation() const { return m_nLocation; }
    int GetFileType() const { return m_nFileType; }

    // Posted from library threads; without a notify window nothing is posted or allocated.
    BOOL PostState(int nCode, int nValue) const;
    void PostFile(const SearchFileRecord* pRecord) const;

protected:
    CSearch(int nLocation, int nFileType) : m_nLocation(nLocation), m_nFileType(nFileType) {}

    void* m_hSearch = nullptr;
    int m_nLocation;
    HWND m_hNotifyWnd = nullptr;
    UINT m_nStateMsg = 0;
    UINT m_nFileMsg = 0;
    int m_nFileType;
};
