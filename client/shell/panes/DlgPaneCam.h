#pragma once

// The camera pane below the device tree: video extras and voice. An empty slot until the live-video module fills it.

#include "panes/ShellPane.h"

class CDlgPaneCam : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 200;

    explicit CDlgPaneCam(QWidget* parent);

    // Switches to the voice tab and starts talk-back (kind 2) or listening (kind 3); channel 98 is the
    // default channel.
    void StartVoice(int nVehicleId, int nKind, int nChannel) {
        (void)nVehicleId;
        (void)nKind;
        (void)nChannel;
    }
    void StopVoice(int nVehicleId) { (void)nVehicleId; }
    // Asks before it stops a running voice call; false when the user keeps it (nothing runs yet: true).
    bool ConfirmStopVoice() { return true; }
    void Relayout() {}

protected:
    void PaintBackground(QPainter& painter) override;
};
