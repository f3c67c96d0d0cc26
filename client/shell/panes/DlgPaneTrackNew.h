#pragma once

// The track replay module (page 4). An empty slot until the map module fills it; it paints as the record search
// pane does.

#include "panes/ShellPane.h"

class CDlgPaneTrackNew : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 259;

    explicit CDlgPaneTrackNew(QWidget* parent);

    // After login: starts its map.
    void StartMap() {}
    // Lays its parts out again (the event pane of the track page was toggled).
    void RecalcLayout() { update(); }
    // The vehicle whose track to search (the map module acts on it); remembered until then.
    void SetVehicle(int nVehicleId) { m_nVehicleId = nVehicleId; }
    int GetVehicle() const { return m_nVehicleId; }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    int m_nVehicleId = -1;
};
