#pragma once

// The camera pane below the device tree: video extras and voice. A slot until the live-video module fills
// it; meanwhile it shows its future status tab, the device status list, so the vehicle handed to it shows.

#include "panes/ShellPane.h"

class CDlgDevStatus;
class IVoicePanel;

class CDlgPaneCam : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 200;

    explicit CDlgPaneCam(QWidget* parent);
    ~CDlgPaneCam() override;

    // Switches to the voice tab and starts talk-back (kind 2) or listening (kind 3); channel 98 is the
    // default channel.
    void StartVoice(int nVehicleId, int nKind, int nChannel);
    // Stops a running voice session.
    void StopVoice(int nVehicleId);
    // Asks before it stops a running voice call; false when the user keeps it (nothing runs: true).
    bool ConfirmStopVoice();
    IVoicePanel* GetVoicePanel() const { return m_pVoice; }
    // The pan-tilt-zoom tab's light and wiper states (the live-video module shows them).
    void SetPtzLightWiper(int a, int b, int c) {
        (void)a;
        (void)b;
        (void)c;
    }
    // Shows the vehicle in the status tab.
    void SetStatusVehicle(int nVehicleId);
    CDlgDevStatus* GetDevStatus() const { return m_pDevStatus; }
    void Relayout();

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgDevStatus* m_pDevStatus = nullptr;
    IVoicePanel* m_pVoice = nullptr;  // its widget is a child of the pane
};
