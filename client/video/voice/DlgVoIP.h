#pragma once

// The voice panel (dialog 163) on the camera pane's voice tab: three kind radios, the start/stop button, the
// status and target lines. Its rules are CVoicePanelCore's; the widget shows them and carries out what reaches
// other windows (picker, tips, the main window's preview sound, toasts and events).

#include <memory>

#include "common/VoicePanel.h"
#include "controls/SkinPngDlg.h"
#include "video/voice/VoicePanelCore.h"

class CCxButton;
class CImgBase;
class CTransparentStatic;
class QRadioButton;

class CDlgVoIP : public CSkinPngDlg, public IVoicePanel, private IVoicePanelHost {
    Q_OBJECT
public:
    static constexpr int kDialogId = 163;
    static constexpr int kIdTalkback = 1337;
    static constexpr int kIdMonitor = 1338;
    static constexpr int kIdBroadcast = 1449;
    static constexpr int kIdStartStop = 1004;
    static constexpr int kIdStatus = 1342;
    static constexpr int kIdTarget = 1349;

    explicit CDlgVoIP(QWidget* parent);
    ~CDlgVoIP() override;

    // Installs the panel's and the push-to-talk window's makers for the shell.
    static void InstallVoiceServices();
    // Talk-back through the call service with the vehicle's main device and its driver's telephone; the
    // service's answer, 0 without a vehicle or device.
    static int CallTalkback(int vehicleId, bool showResult);
    // Whether a talk-back with the device (IDNO) runs; whether listening to the vehicle's channel runs.
    static bool IsTalkingWith(const QString& idno);
    static bool IsListeningTo(int vehicleId, int channel);

    // ---- IVoicePanel
    QWidget* Widget() override { return this; }
    void Start(int nVehicleId, int nKind, int nChannel) override { m_core.Start(nVehicleId, nKind, nChannel); }
    void OnStartStop() override;
    bool IsRunning() const override { return m_core.IsRunning(); }
    bool ConfirmStop() override { return m_core.ConfirmStop(); }
    void ApplyKindAvailability() override;

    CVoicePanelCore& Core() { return m_core; }
    QRadioButton* Radio(int nMode) const { return m_pRadios[nMode]; }
    CCxButton* StartStopButton() const { return m_pButton; }
    QString StatusText() const;
    QString TargetText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // ---- IVoicePanelHost
    HWND NotifyWindow() override;
    void ShowTip(UINT nTextId) override;
    bool Ask(UINT nTextId) override;
    std::optional<VoicePick> Pick(bool bMulti, bool bOfferChannels) override;
    void ShowTalkbackSetup() override;
    bool IsPreviewSoundOn() override;
    void SwitchOffPreviewSound() override;
    void StopAllPreviewSound() override;
    void ShowToast(const QString& body, const QString& title) override;
    void AddSystemEvent(int nType, const QString& text, int nHighlight) override;
    void CallService(const QString& deviceIdno, const QString& telephone) override;
    void StartTimer() override;
    void KillTimer() override;
    DWORD Tick() override;
    void Refresh() override;

    void Layout();

    CVoicePanelCore m_core{this};
    QRadioButton* m_pRadios[3] = {};
    CCxButton* m_pButton = nullptr;
    CTransparentStatic* m_pStatus = nullptr;
    CTransparentStatic* m_pTarget = nullptr;
    std::unique_ptr<CImgBase> m_pBackground;
};
