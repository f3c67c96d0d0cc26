#pragma once

// The voice panel's rules without widgets: the kind (talk-back, monitoring, broadcast), its target, the one
// session that runs, the texts of the status and target lines, the automatic stop and the answers to the
// sessions' state messages. The panel widget (CDlgVoIP) is its host: it shows what the core decides and
// carries out what reaches other windows. UI thread only.

#include <QString>

#include <optional>
#include <vector>

#include "platform/WinTypes.h"

// A choice made in the device picker.
struct VoicePick {
    int nVehicleId = -1;
    int nChannel = -1;            // -1: none chosen
    std::vector<int> vehicleIds;  // multi selection
};

class IVoicePanelHost {
public:
    virtual ~IVoicePanelHost() = default;
    // The window the sessions post their state messages to.
    virtual HWND NotifyWindow() = 0;
    virtual void ShowTip(UINT nTextId) = 0;
    // A question tip; true when the user confirms.
    virtual bool Ask(UINT nTextId) = 0;
    // The device picker, modal: one vehicle (with a channel when offered) or several; nothing on Cancel.
    virtual std::optional<VoicePick> Pick(bool bMulti, bool bOfferChannels) = 0;
    // The push-to-talk settings window.
    virtual void ShowTalkbackSetup() = 0;
    // Live-preview sound: its flag, the active grid's sound command that switches it off, and the stop of
    // every cell's sound.
    virtual bool IsPreviewSoundOn() = 0;
    virtual void SwitchOffPreviewSound() = 0;
    virtual void StopAllPreviewSound() = 0;
    virtual void ShowToast(const QString& body, const QString& title) = 0;
    // A system event in the event pane (type, text, highlight).
    virtual void AddSystemEvent(int nType, const QString& text, int nHighlight) = 0;
    // The call service (client bit 5) asked to connect the device with the telephone; its result is a tip.
    virtual void CallService(const QString& deviceIdno, const QString& telephone) = 0;
    // The panel's 1-s timer and its clock.
    virtual void StartTimer() = 0;
    virtual void KillTimer() = 0;
    virtual DWORD Tick() = 0;
    // Something shown changed: running state, mode, status or target text.
    virtual void Refresh() = 0;
};

class CVoicePanelCore {
public:
    enum Mode { kTalkback = 0, kMonitor = 1, kBroadcast = 2 };
    static constexpr int kAnyChannel = 98;
    static constexpr int kEventTalkbackEnded = 104;
    // The camera pane's kinds.
    static constexpr int kKindTalkback = 2;
    static constexpr int kKindMonitor = 3;
    // Longest target line before " ..." ends it.
    static constexpr int kTargetChars = 15;

    explicit CVoicePanelCore(IVoicePanelHost* host) : m_pHost(host) {}
    // Stops every session and destroys the talk-back and monitoring singletons.
    void Destroy();

    // ---- state the panel shows
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }
    bool IsRunning() const { return m_bRunning; }
    const QString& GetStatusText() const { return m_statusText; }
    const QString& GetTargetText() const { return m_targetText; }
    int GetVehicleId() const { return m_nVehicleId; }
    int GetChannel() const { return m_nChannel; }
    const std::vector<int>& GetBroadcastList() const { return m_broadcast; }

    // Which radios are shown, from the allowed kinds; sets the default mode. With fewer than two kinds
    // allowed no radio is shown.
    struct RadioVisibility {
        bool show[3] = {true, true, true};
    };
    RadioVisibility ApplyKindAvailability(bool bTalkback, bool bMonitor, bool bBroadcast);

    // The start/stop button.
    void OnStartStop();
    // The camera pane's start: kind 2 talk-back, 3 monitoring with the channel; others follow the mode.
    void Start(int nVehicleId, int nKind, int nChannel);
    // A broadcast to the vehicles without the picker; any running session is stopped first.
    void StartBroadcast(const std::vector<int>& vehicleIds);
    // True when nothing runs or the user agreed to stop it (text 25027).
    bool ConfirmStop();
    void StopAndReset();

    void OnMonitorMessage(int nCode);
    void OnTalkbackMessage(int nCode);
    void OnBroadcastMessage(int nCode);
    // The 1-s timer; stops the session after [CONFIG] VOCIE_CLOSE seconds (0: never).
    void OnTimer();

    // The target line's text for the current mode and target.
    QString BuildTargetText() const;

private:
    bool ChooseTarget(bool bMulti);
    bool StartSession();
    bool StartTalkback();
    bool StartMonitoring();
    bool StartBroadcast();
    void StopSession();
    void SetRunning();
    void ShowTarget();
    void SetStatusText(const QString& text);

    IVoicePanelHost* m_pHost;
    int m_nMode = kTalkback;
    QString m_statusText;
    QString m_targetText;
    int m_nVehicleId = -1;
    int m_nChannel = -1;
    std::vector<int> m_broadcast;
    bool m_bRunning = false;
    DWORD m_nStartTick = 0;
};
