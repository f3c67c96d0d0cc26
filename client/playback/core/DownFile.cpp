/*
 * Runs one download through either a handle of the media library or a CPlayback session created on
 * demand. An open handle marks the plain way as busy and makes both start methods refuse. Stop,
 * flow rate and the destructor serve whichever way is in use, looking at the handle first. Library
 * messages arrive at a static callback, which passes them to the object.
 */
#include "playback/core/DownFile.h"

#include <QFile>

#include "platform/WindowHooks.h"
#include "playback/core/Playback.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"

namespace {

DownFileCalls& InstalledDownFileCalls() {
    static DownFileCalls calls;
    return calls;
}

}  // namespace

void SetDownFileCalls(const DownFileCalls& calls) {
    InstalledDownFileCalls() = calls;
}

const DownFileCalls& GetDownFileCalls() {
    return InstalledDownFileCalls();
}

CDownFile::CDownFile(int nFileType) : m_nFileType(nFileType) {}

CDownFile::~CDownFile() {
    Stop();
}

void CDownFile::SetNotify(HWND window, UINT message, uint32_t generation) {
    m_hNotifyWnd = window;
    m_nNotifyMsg = message;
    m_nNotifyGeneration = generation;
}

void CDownFile::SetCallback(void* pUser, Callback pfnCallback) {
    m_pUser = pUser;
    m_pfnCallback = pfnCallback;
}

int CDownFile::Start(const SearchFileRecord* pFile, const QString& localPath) {
    if (m_hDownload != nullptr || pFile == nullptr) return 0;
    const DownFileCalls& calls = InstalledDownFileCalls();
    calls.open(&m_hDownload, m_nFileType);
    if (m_hDownload == nullptr) return 0;
    // Set before the start, so that the first messages already find their receiver.
    calls.setMsgCB(m_hDownload, this, &CDownFile::DownMsgCallback);
    // The library opens the path as it stands: it gets the file system's encoding, so the file it writes is
    // the one the program reads back whatever the names hold.
    const QByteArray path = QFile::encodeName(localPath);
    if (calls.start(m_hDownload, pFile, path.constData()) == 0) return 1;
    // The handle is closed and cleared after a failed start, so the object is idle again and Start
    // can be retried.
    calls.close(m_hDownload);
    m_hDownload = nullptr;
    return 0;
}

int CDownFile::StartByPlayback(const SearchFileRecord* pFile, const QString& localPath, int nBeginMs, int nEndMs,
                               int nFlag) {
    if (m_hDownload != nullptr || pFile == nullptr) return 0;
    // The session is kept until Stop, so a further start reuses it with its range already set.
    if (!m_pPlayback) {
        m_pPlayback = std::make_unique<CPlayback>();
        m_pPlayback->SetRange(100);
    }
    // Before the start: a session that fails at once reports it on the library's thread before this returns.
    m_pPlayback->SetNotify(m_hPlaybackNotifyWnd, m_nPlaybackNotifyMsg, m_nPlaybackNotifyGeneration);
    // The session reports success as 0, which is turned into this class's 1.
    return m_pPlayback->StartDown(pFile, FileChannel(*pFile), nBeginMs, nEndMs, nFlag, QFile::encodeName(localPath)) ==
                   0
               ? 1
               : 0;
}

void CDownFile::SetPlaybackNotify(HWND window, UINT message, uint32_t generation) {
    m_hPlaybackNotifyWnd = window;
    m_nPlaybackNotifyMsg = message;
    m_nPlaybackNotifyGeneration = generation;
}

// A plain download is stopped before its handle is closed, and clearing the handle makes a second
// call harmless. The destructor relies on this to end either way.
int CDownFile::Stop() {
    if (m_hDownload != nullptr) {
        const DownFileCalls& calls = InstalledDownFileCalls();
        calls.stop(m_hDownload);
        calls.close(m_hDownload);
        m_hDownload = nullptr;
        return 1;
    }
    if (m_pPlayback) {
        m_pPlayback->StopDown();
        m_pPlayback.reset();
    }
    return 0;
}

int CDownFile::GetFlowRate() const {
    // Stays 0 when neither way is in use.
    int rate = 0;
    if (m_hDownload != nullptr)
        InstalledDownFileCalls().getFlowRate(m_hDownload, &rate);
    else if (m_pPlayback)
        m_pPlayback->GetFlowRate(&rate);
    return rate;
}

int CDownFile::GetDownProgress(int* pPosition) const {
    return m_pPlayback ? m_pPlayback->GetDownProgress(pPosition) : 1;
}

// The user pointer is the object that Start registered, so it must outlive the download.
void CDownFile::DownMsgCallback(int nMessage, int nParam, void* pUser) {
    static_cast<CDownFile*>(pUser)->OnDownMsg(nMessage, nParam);
}

int CDownFile::OnDownMsg(int nMessage, int nParam) {
    // Window and callback are independent, and both may be served. The callback's result goes back
    // to the library, or 0 without one.
    if (m_hNotifyWnd != nullptr)
        PostMessage(m_hNotifyWnd, m_nNotifyMsg, NoticeWord(m_nNotifyGeneration, static_cast<WPARAM>(nMessage)), nParam);
    return m_pfnCallback != nullptr ? m_pfnCallback(nMessage, nParam, m_pUser) : 0;
}
