#pragma once

// The track replay page (page 4, dialog 259): its own map, the track replay control in the left column, the
// track information pane below the map and a loading window. It lays them out, relays the control's messages
// to the information pane and back (TrackMessages.h), and hands the vehicle chosen elsewhere in the program
// (device tree, vehicle search, vehicle picker) to the control. UI thread.

#include <cstdint>

#include "common/ShellPane.h"
#include "map/track/VehicleTrack.h"
#include "platform/WinTypes.h"

class CDlgLoading;
class CDlgPaneMap;
class CDlgPaneTrackBackControl;
class CDlgPaneTrackInfo;

class CDlgPaneTrackNew : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 259;
    // A vehicle task (the bus-line build's popup): the vehicle IDNO at byte 44, packed times at 808, 812, 816.
    static constexpr size_t kTaskRecordSize = 1080;

    explicit CDlgPaneTrackNew(QWidget* parent);
    ~CDlgPaneTrackNew() override;

    // After login: starts its map.
    void StartMap();
    CDlgPaneMap* GetPaneMap() const { return m_pMap; }
    CDlgPaneTrackBackControl* GetControl() const { return m_pControl; }
    CDlgLoading* GetLoading() const { return m_pLoading; }
    CDlgPaneTrackInfo* GetInfoPane() const { return m_pInfo; }
    // The vehicle chosen in the device tree, the vehicle search or the picker becomes the track search's vehicle.
    void SetVehicle(int nVehicleId);
    int GetVehicle() const;
    // The settings' speed unit as the track replay's distance unit (0 km, 1 miles, 2 nautical miles).
    void SetDistanceUnit(int nUnit);
    int GetDistanceUnit() const;
    // A finished track for the information pane at once (fast mode).
    void SetTrackPoints(const VehicleTrackList& points);
    // Lays its parts out again (on resize, and when the page, full screen or the track page's event pane change).
    void RecalcLayout();
    // The vehicle task chosen in the popup (kTaskRecordSize bytes): its vehicle's track over the task's times;
    // text 39621 when the vehicle is unknown. False when nothing started.
    bool StartTaskQuery(const uint8_t* pTask, size_t size);
    // The vehicle task list's OK: the list hidden and the chosen task replayed.
    void ReplayChosenTask();
    // The vehicle task list, made at the first task query (the bus-line build).
    QWidget* GetVehicleTaskList() const { return m_pVehicleTask; }
    // The track-replay / record-playback chooser of the Client bit 18 build (hidden otherwise).
    QWidget* GetChooser() const { return m_pChooser; }

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RegisterHandlers();
    // Posts the message on, unchanged, to the control or the information pane.
    void Relay(UINT message, bool toControl);

    CDlgPaneMap* m_pMap = nullptr;
    CDlgLoading* m_pLoading = nullptr;
    CDlgPaneTrackInfo* m_pInfo = nullptr;
    CDlgPaneTrackBackControl* m_pControl = nullptr;
    // Record playback windows the program makes for the page (MapPaneHost.h).
    QWidget* m_pVehicleTask = nullptr;
    QWidget* m_pChooser = nullptr;
};
