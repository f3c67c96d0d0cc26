/*
 * Chooses the search class for a location and carries results from the library's threads to the
 * notify window. SetNotify has to precede Start, or early results are dropped.
 */
#include "playback/core/Search.h"

#include "platform/WindowHooks.h"
#include "playback/core/LocalRecSearch.h"
#include "playback/core/NetSearch.h"
#include "playback/core/PlaybackMessages.h"

CSearch* CSearch::Create(int nLocation, int nFileType) {
    switch (nLocation) {
        case kLocationDevice:
        case kLocationStorage:
        case kLocationDownload:
            return new CNetSearch(nLocation, nFileType);
        // The file type is not passed on, since the local search is fixed to recordings.
        case kLocationLocal:
            return new CLocalRecSearch(nLocation);
        default:
            return nullptr;
    }
}

void CSearch::SetNotify(HWND window, UINT nStateMsg, UINT nFileMsg) {
    m_hNotifyWnd = window;
    m_nStateMsg = nStateMsg;
    m_nFileMsg = nFileMsg;
}

BOOL CSearch::PostState(int nCode, int nValue) const {
    if (m_hNotifyWnd == nullptr) return 0;
    return PostMessage(m_hNotifyWnd, m_nStateMsg, static_cast<WPARAM>(nCode), nValue);
}

void CSearch::PostFile(const SearchFileRecord* pRecord) const {
    if (m_hNotifyWnd == nullptr || pRecord == nullptr) return;
    auto* pCopy = new SearchFileRecord(*pRecord);
    // A posted copy belongs to the receiver; when posting fails nobody receives it, so it is freed
    // here.
    if (!PostMessage(m_hNotifyWnd, m_nFileMsg, reinterpret_cast<WPARAM>(pCopy), 0)) delete pCopy;
}
