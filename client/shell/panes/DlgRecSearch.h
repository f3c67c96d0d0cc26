#pragma once

// The record search module (page 5). An empty slot until the playback module fills it.

#include "panes/ShellPane.h"

class CDlgRecSearch : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 182;

    explicit CDlgRecSearch(QWidget* parent);

    // After login: hides the download-server choice unless the server and the layout offer it.
    void ApplyServerOptions() {}
    // Lays the playback windows out again; re-applies the picture aspect to them.
    void RelayoutPlayback() {}
    void ApplyAspect() {}
    // The vehicle (and channel, -1 for all) chosen in the device tree becomes the search's.
    void SelectVehicle(int nVehicleId, int nChannel) {
        m_nVehicle = nVehicleId;
        m_nChannel = nChannel;
    }
    int GetVehicle() const { return m_nVehicle; }
    int GetChannel() const { return m_nChannel; }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    int m_nVehicle = -1;
    int m_nChannel = -1;
};
