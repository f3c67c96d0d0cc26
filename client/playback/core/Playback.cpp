/*
 * Drives one library playback handle through the call table of GetPlaybackCalls. StartPlay and
 * StartDown open the handle when there is none and keep a copy of the found file, from which
 * durations, seeks and positions are computed later. The plain controls forward to the library and
 * answer 1 while no handle is open. In the other direction, library codes enter through
 * PlayMsgCallback, are reduced to a notification and posted to the notify window, so SetNotify
 * must come before the start whose notices are wanted.
 */
#include "playback/core/Playback.h"

#include <QFile>

#include "foundation/ConfigLumivoINI.h"
#include "model/GpsText.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "playback/core/PlaybackCalls.h"
#include "playback/core/PlaybackMessages.h"

// The library holds this object as the callback's user pointer, so the handle is closed before the
// members go away.
CPlayback::~CPlayback() {
    Close();
}

void CPlayback::SetNotify(HWND window, UINT message, uint32_t generation) {
    m_hNotifyWnd = window;
    m_nNotifyMsg = message;
    m_nNotifyGeneration = generation;
}

void CPlayback::SetRange(int nRange) {
    m_nRange = nRange;
}

// An existing handle is kept, so the callback is registered once per handle. A handle still null
// afterwards is the failure that StartPlay and StartDown test for.
void CPlayback::Open() {
    if (m_hPlayback != nullptr) return;
    const PlaybackCalls& calls = GetPlaybackCalls();
    calls.pbOpen(&m_hPlayback);
    if (m_hPlayback != nullptr) calls.pbSetMsgCB(m_hPlayback, this, &CPlayback::PlayMsgCallback);
}

int CPlayback::StartPlay(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, int nIFrameOnly,
                         HWND videoWindow) {
    Open();
    // The old playback is stopped before m_file, whose address the library was given, is
    // overwritten.
    StopPlay();
    if (pFile != nullptr) {
        m_file = *pFile;
        m_nChannel = nChannel;
        // Remembered for a later call with a null file; a null window here makes that call answer
        // 1.
        m_hVideoWnd = videoWindow;
    } else if (m_hVideoWnd == nullptr) {
        return 1;
    }
    // Tested only after the file is stored, so a null-file call can retry it when opening failed.
    if (m_hPlayback == nullptr) return 1;
    const int nRgb16 = g_ConfigLumivoINI.GetDDrawRGB16();
    return GetPlaybackCalls().pbStartPlay(m_hPlayback, &m_file, m_nChannel, static_cast<unsigned>(nBeginMs), nEndMs,
                                          nIFrameOnly, m_hVideoWnd, nRgb16);
}

int CPlayback::StartDown(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, int nFlag,
                         const QByteArray& localPath) {
    Open();
    StopDown();
    // m_file is shared with StartPlay: downloading another file also changes what GetDuration,
    // Seek and GetPlayPos work with.
    if (pFile != nullptr) {
        m_file = *pFile;
        m_nChannel = nChannel;
    }
    if (m_hPlayback == nullptr) return 1;
    return GetPlaybackCalls().pbStartDown(m_hPlayback, &m_file, m_nChannel, nBeginMs, nEndMs, nFlag,
                                          localPath.constData(), 0);
}

int CPlayback::StopPlay() {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbStopPlay(m_hPlayback);
}

int CPlayback::StopDown() {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbStopDown(m_hPlayback);
}

int CPlayback::Close() {
    if (m_hPlayback == nullptr) return 1;
    const int nResult = GetPlaybackCalls().pbClose(m_hPlayback);
    // Cleared so that a second Close answers 1 and the next start opens a new handle.
    m_hPlayback = nullptr;
    return nResult;
}

int CPlayback::Pause(int nPause) {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbPause(m_hPlayback, nPause);
}

int CPlayback::PlaySound(int nOn) {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbPlaySound(m_hPlayback, nOn);
}

int CPlayback::SetVolume(int nVolume) {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbSetVolume(m_hPlayback, nVolume);
}

int CPlayback::SetIFrameOnly(int nOn) {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbSetIFrame(m_hPlayback, nOn);
}

int CPlayback::GetFlowRate(int* pRate) const {
    return m_hPlayback == nullptr ? 1 : GetPlaybackCalls().pbGetFlowRate(m_hPlayback, pRate);
}

int CPlayback::CaptureBMP(const QString& path) {
    if (m_hPlayback == nullptr) return 1;
    const QByteArray local = QFile::encodeName(path);
    // A null path reaches the library as a null pointer, while an empty one arrives as an empty
    // string.
    return GetPlaybackCalls().pbCaptureBMP(m_hPlayback, path.isNull() ? nullptr : local.constData());
}

int CPlayback::GetSource(QString* pDevIdno, int* pChannel) const {
    if (pDevIdno != nullptr)
        *pDevIdno = QString::fromStdString(
            platform::AnsiToUtf8(platform::FieldText(m_file.szDevIdno, sizeof m_file.szDevIdno)));
    if (pChannel != nullptr) *pChannel = m_nChannel;
    return 0;
}

int CPlayback::GetDuration() const {
    return m_file.nEndSeconds - m_file.nBegSeconds;
}

int CPlayback::GetDurationMs() const {
    return GetDuration() * 1000;
}

int CPlayback::Seek(int nPosition) {
    const int nDuration = GetDuration();
    // The range is a divisor below, so 0 must not pass. A duration of 0 does pass and seeks to 0.
    if (nDuration < 0 || m_nRange <= 0) return 1;
    // Divided before the multiplication so the seek lands on a whole second.
    const int64_t nSeconds = int64_t{nPosition} * nDuration / m_nRange;
    // With range 100 and a file of 90 seconds, position 33 gives 2970 / 100 = 29, a seek to 29000
    // ms.
    return GetPlaybackCalls().pbSetPlayTime(m_hPlayback, static_cast<int>(nSeconds * 1000));
}

int CPlayback::GetPlayPos(int* pPosition, QString* pTimeText) const {
    int nMs = 0;
    if (m_hPlayback == nullptr || GetPlaybackCalls().pbGetPlayTime(m_hPlayback, &nMs) != 0) return 1;
    const int64_t nDurationMs = GetDurationMs();
    // Passing this test means 0 < nMs < nDurationMs, so the division below never meets a zero or
    // negative duration.
    if (nMs <= 0 || nMs >= nDurationMs) return 1;
    if (pPosition != nullptr) *pPosition = static_cast<int>(int64_t{nMs} * m_nRange / nDurationMs);
    // The play time counts from the file's begin: 45000 ms into a file that begins at second 3600
    // is second 3645, "01:00:45".
    if (pTimeText != nullptr) *pTimeText = model::FormatSecondsOfDay(int64_t{nMs} / 1000 + m_file.nBegSeconds);
    return 0;
}

int CPlayback::GetDownProgress(int* pPosition) const {
    int nMs = 0;
    if (m_hPlayback == nullptr || GetPlaybackCalls().pbGetDownTime(m_hPlayback, &nMs) != 0) return 1;
    const int64_t nDurationMs = GetDurationMs();
    if (nDurationMs <= 0 || nMs <= 0 || nMs >= nDurationMs) return 1;
    // The product needs 64 bits: six hours are 21,600,000 ms, and times 100 that exceeds an int.
    if (pPosition != nullptr) *pPosition = static_cast<int>(int64_t{nMs} * m_nRange / nDurationMs);
    return 0;
}

void CPlayback::PlayMsgCallback(int nCode, void* pUser) {
    static_cast<CPlayback*>(pUser)->OnPlayMsg(nCode);
}

// Codes not listed here, positive ones included, count as failure, so a further harmless code
// needs its own case beside the silent ones.
WPARAM CPlayback::NotificationOfCode(int nCode) {
    switch (nCode) {
        case 0:
        case -4:
        case -5:
        case -7:
            return 0;
        case -16:
            return kPlaybackFileEnd;
        case -12:
            return kPlaybackDataDone;
        default:
            // -11 is the server's error frame: the channel has stopped, so the owner must hear of it.
            return kPlaybackFailed;
    }
}

void CPlayback::OnPlayMsg(int nCode) {
    if (m_hNotifyWnd == nullptr) return;
    const WPARAM nNotification = NotificationOfCode(nCode);
    // Posted rather than sent, so the library's thread does not wait for the window to handle it.
    if (nNotification != 0) PostMessage(m_hNotifyWnd, m_nNotifyMsg, NoticeWord(m_nNotifyGeneration, nNotification), 0);
}
