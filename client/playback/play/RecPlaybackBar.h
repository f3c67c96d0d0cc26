#pragma once

// What the record search's playback control bar (dialog 341) does, without its widgets: it owns the module's
// one playback session and turns the buttons, the sliders, the three one-second timers and the session's
// notifications into calls on that session and into what the bar shows. The bar's window implements the
// view; tests put a recorder there. UI thread only (the session's notifications arrive posted).

#include <QString>

#include "platform/WinTypes.h"
#include "playback/core/Playback.h"

class IRecPlaybackBarView {
public:
    virtual ~IRecPlaybackBarView() = default;
    // Runs exactly the timers of the mask (bit n for timer n), each every kTimerMs.
    virtual void SetTimers(unsigned nMask) = 0;
    virtual void SetSliderPos(int nPos) = 0;
    virtual void SetProgressPos(int nPos) = 0;
    // State, flags or texts changed: buttons, enabled controls and texts follow.
    virtual void Refresh() = 0;
};

class CRecPlaybackBar {
public:
    static constexpr UINT kNotifyMessage = WM_USER + 1;
    static constexpr int kRange = 100;
    static constexpr UINT kTimerMs = 1000;
    static constexpr UINT_PTR kTimerFlow = 1;
    static constexpr UINT_PTR kTimerPosition = 2;
    static constexpr UINT_PTR kTimerReceived = 3;
    static constexpr unsigned kAllTimers = (1u << kTimerFlow) | (1u << kTimerPosition) | (1u << kTimerReceived);
    enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };
    // Position slider scroll codes (as the track bar sends them): 0-7 move, 8 ends the tracking.
    static constexpr int kScrollEnd = 8;

    explicit CRecPlaybackBar(IRecPlaybackBarView& view);
    ~CRecPlaybackBar();
    CRecPlaybackBar(const CRecPlaybackBar&) = delete;
    CRecPlaybackBar& operator=(const CRecPlaybackBar&) = delete;

    // The session's notifications go to this window.
    void SetNotifyWindow(HWND window);

    // Plays beginMs..endMs (offsets from the file's begin) of the file; a null file replays the last one
    // into the last window. 0 when playing; the library's refusal leaves the bar stopped.
    int Play(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, HWND videoWindow);
    void OnPlayPause();
    // The stop button and the pane's StopPlayback: the channel is closed too.
    void Stop();
    void OnSound();
    void OnIFrame();
    void OnVolume(int nPos);
    void OnScroll(int nCode, int nPos);
    void OnTimer(UINT_PTR id);
    void OnNotify(WPARAM nNotification);
    // Captures the picture into a new temporary BMP: its path, the device IDNO and the channel of the
    // source; false when stopped or the library cannot capture (the file is removed then).
    bool Capture(QString* pPath, QString* pDevIdno, int* pChannel);

    int GetState() const { return m_nState; }
    bool IsSoundOn() const { return m_bSound; }
    bool IsIFrameOn() const { return m_bIFrame; }
    bool IsDragging() const { return m_bDragging; }
    const QString& FlowText() const { return m_strFlow; }
    const QString& BeginText() const { return m_strBegin; }
    const QString& EndText() const { return m_strEnd; }
    CPlayback& Session() { return m_session; }

private:
    // Timers off, the session's play stopped, state 0, slider and progress at 0 (closing the channel is the
    // caller's choice).
    void EnterStopped();
    void SetTimers(unsigned nMask);

    IRecPlaybackBarView& m_view;
    CPlayback m_session;
    int m_nState = kStopped;
    bool m_bSound = true;
    bool m_bIFrame = false;
    bool m_bDragging = false;
    unsigned m_nTimers = 0;
    QString m_strFlow;
    QString m_strBegin = QStringLiteral("00:00:00");
    QString m_strEnd = QStringLiteral("00:00:00");
};
