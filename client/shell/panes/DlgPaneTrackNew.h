#pragma once

// The track replay module (page 4). An empty slot until the map module fills it; it paints as the record search
// pane does.

#include "panes/ShellPane.h"

class CDlgPaneMap;

class CDlgPaneTrackNew : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 259;

    explicit CDlgPaneTrackNew(QWidget* parent);

    // After login: starts its map.
    void StartMap() {}
    // The replay's map pane; none until the track replay fills the slot.
    CDlgPaneMap* GetPaneMap() const { return nullptr; }
    // The vehicle chosen in the device tree becomes the track search's vehicle.
    void SetVehicle(int nVehicleId) { m_nVehicle = nVehicleId; }
    int GetVehicle() const { return m_nVehicle; }
    // Lays its parts out again (the event pane of the track page was toggled).
    void RecalcLayout() { update(); }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    int m_nVehicle = -1;
};
