#pragma once

// The track replay module (page 4): for now its map (a map pane of the replay kind, made once the main map has
// loaded) over the whole pane; it paints as the record search pane does.

#include "panes/ShellPane.h"

class CDlgPaneMap;

class CDlgPaneTrackNew : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 259;

    explicit CDlgPaneTrackNew(QWidget* parent);

    // After login: starts its map.
    void StartMap();
    CDlgPaneMap* GetPaneMap() const { return m_pMap; }
    // The vehicle chosen in the device tree becomes the track search's vehicle.
    void SetVehicle(int nVehicleId) { m_nVehicle = nVehicleId; }
    int GetVehicle() const { return m_nVehicle; }
    // The settings' speed unit as the track replay's distance unit (0 km, 1 miles, 2 nautical miles).
    void SetDistanceUnit(int nUnit) { m_nDistanceUnit = nUnit; }
    int GetDistanceUnit() const { return m_nDistanceUnit; }
    // Lays its parts out again (the event pane of the track page was toggled).
    void RecalcLayout();

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nVehicle = -1;
    CDlgPaneMap* m_pMap = nullptr;
    int m_nDistanceUnit = 0;
};
