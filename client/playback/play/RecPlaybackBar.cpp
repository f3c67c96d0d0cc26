/*
 * Keeps one playback session and the bar's view in step through three states: stopped, playing and
 * paused. User input, timer ticks and posted notifications change the session first and then the
 * state, and the view is refreshed after that so it reads the new values. Each route back to
 * stopped runs through EnterStopped, while closing the channel is left to Stop and the destructor.
 */
#include "playback/play/RecPlaybackBar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "model/GpsText.h"
#include "playback/core/PlaybackMessages.h"

CRecPlaybackBar::CRecPlaybackBar(IRecPlaybackBarView& view) : m_view(view) {
    m_session.SetRange(kRange);
}

CRecPlaybackBar::~CRecPlaybackBar() {
    // The channel goes before the bar: no notification is posted for a bar that is gone.
    m_session.Close();
}

void CRecPlaybackBar::SetNotifyWindow(HWND window) {
    m_session.SetNotify(window, kNotifyMessage);
}

// The mask is kept as well as passed on, because OnTimer uses it to drop ticks of timers that are
// no longer wanted.
void CRecPlaybackBar::SetTimers(unsigned nMask) {
    m_nTimers = nMask;
    m_view.SetTimers(nMask);
}

void CRecPlaybackBar::EnterStopped() {
    SetTimers(0);
    m_session.StopPlay();
    m_nState = kStopped;
    m_view.SetSliderPos(0);
    m_view.SetProgressPos(0);
    m_view.Refresh();
}

int CRecPlaybackBar::Play(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, HWND videoWindow) {
    const int nResult = m_session.StartPlay(pFile, nChannel, nBeginMs, nEndMs, m_bIFrame ? 1 : 0, videoWindow);
    if (nResult != 0) {
        // A running play was stopped by the start: the bar must not keep showing it.
        if (m_nState != kStopped) EnterStopped();
        return nResult;
    }
    m_view.SetSliderPos(0);
    m_view.SetProgressPos(0);
    // The sound choice outlives a stop, so it is applied again to each new play.
    if (m_bSound) m_session.PlaySound(1);
    // A replay passes no file, so the begin and end texts of the last one stay.
    if (pFile != nullptr) {
        m_strBegin = model::FormatSecondsOfDay(pFile->nBegSeconds);
        m_strEnd = model::FormatSecondsOfDay(pFile->nEndSeconds);
    }
    m_nState = kPlaying;
    SetTimers(kAllTimers);
    m_view.Refresh();
    return 0;
}

void CRecPlaybackBar::OnPlayPause() {
    switch (m_nState) {
        case kPlaying:
            m_session.Pause(1);
            m_nState = kPaused;
            break;
        case kPaused:
            m_session.Pause(0);
            m_nState = kPlaying;
            break;
        default:
            // Replays the last file from its beginning into the last window.
            Play(nullptr, 0, 0, m_session.GetDurationMs(), nullptr);
            break;
    }
    m_view.Refresh();
}

void CRecPlaybackBar::Stop() {
    // The end of a file already leaves the state stopped, so a Stop after it does nothing.
    if (m_nState == kStopped) return;
    EnterStopped();
    m_session.Close();
}

void CRecPlaybackBar::OnSound() {
    if (m_nState == kStopped) return;
    m_session.PlaySound(m_bSound ? 0 : 1);
    m_bSound = !m_bSound;
    m_view.Refresh();
}

void CRecPlaybackBar::OnIFrame() {
    // Unlike the sound button this works while stopped too: the flag is kept and handed to the
    // next StartPlay.
    m_bIFrame = !m_bIFrame;
    m_session.SetIFrameOnly(m_bIFrame ? 1 : 0);
    m_view.Refresh();
}

void CRecPlaybackBar::OnVolume(int nPos) {
    if (m_nState != kStopped) m_session.SetVolume(nPos);
}

void CRecPlaybackBar::OnScroll(int nCode, int nPos) {
    // Codes 0 to 7 only mark the drag, which keeps the position timer from pulling the slider
    // back; code 8 seeks once. A drag sending 5, 5, 8 and ending at 40 thus makes a single seek to
    // 40.
    if (nCode >= 0 && nCode < kScrollEnd) {
        m_bDragging = true;
    } else if (nCode == kScrollEnd) {
        m_session.Seek(nPos);
        m_bDragging = false;
    }
}

void CRecPlaybackBar::OnTimer(UINT_PTR id) {
    if ((m_nTimers & (1u << id)) == 0) return;  // a tick that was queued before the timer was killed
    switch (id) {
        case kTimerFlow: {
            int nRate = 0;
            if (m_nState != kStopped && m_session.GetFlowRate(&nRate) == 0) {
                m_strFlow = QStringLiteral("%1 KB/S").arg(nRate);
                m_view.Refresh();
            }
            break;
        }
        case kTimerPosition: {
            int nPos = 0;
            if (!m_bDragging && m_nState == kPlaying && m_session.GetPlayPos(&nPos, nullptr) == 0)
                m_view.SetSliderPos(nPos);
            break;
        }
        case kTimerReceived: {
            int nPos = 0;
            if (m_nState != kStopped && m_session.GetDownProgress(&nPos) == 0) m_view.SetProgressPos(nPos);
            break;
        }
        default:
            break;
    }
}

void CRecPlaybackBar::OnNotify(WPARAM nNotification) {
    if (m_nState == kStopped) return;  // posted before a stop the user made
    switch (nNotification) {
        case kPlaybackFileEnd:
        case kPlaybackFailed:
            EnterStopped();
            break;
        case kPlaybackDataDone:
            // With all data received only the position still changes: the mask becomes 1 << 2 = 4,
            // so flow and received ticks stop. The last received tick may have shown less than the
            // full range, hence the explicit kRange below.
            SetTimers(1u << kTimerPosition);
            m_strFlow.clear();
            m_view.SetProgressPos(kRange);
            m_view.Refresh();
            break;
        default:
            break;
    }
}

bool CRecPlaybackBar::Capture(QString* pPath, QString* pDevIdno, int* pChannel) {
    if (m_nState == kStopped) return false;
    // The temporary file serves to reserve a unique name. It is closed before the session writes
    // to that path, and auto-removal is off so the picture outlives this object; after a success
    // the caller owns the file.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("LumivobmpXXXXXX.bmp")));
    file.setAutoRemove(false);
    if (!file.open()) return false;
    const QString path = file.fileName();
    file.close();
    if (m_session.CaptureBMP(path) != 0) {
        QFile::remove(path);
        return false;
    }
    if (pPath != nullptr) *pPath = path;
    m_session.GetSource(pDevIdno, pChannel);
    return true;
}
