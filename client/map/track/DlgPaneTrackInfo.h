#pragma once

// The track information pane (dialog 343), the lower part of the track replay
// module: the points of the current track as a list, a speed chart and a fuel
// chart, chosen by three tab buttons on its left. It keeps no points: the list
// asks the track replay control for point n whenever it shows a cell, the
// charts hold the control's lent pointers until WM_TRACK_CLEARED. The points
// come in batches (WM_TRACK_POINT): the charts take each batch's points from
// the control, the list inserts their rows as one range. The track messages
// come from the control through the track replay pane; those of an older track
// generation are dropped. A click on a row goes back to that pane as
// WM_TRACK_SELECTPOINT. UI thread.

#include <QWidget>

#include <cstdint>
#include <functional>

#include "map/track/TrackPointListModel.h"
#include "map/track/VehicleTrack.h"
#include "platform/WinTypes.h"

class CCxButton;
class CDlgPaneTrackBackControl;
class CWndTrackSpeed;
class CWndTrackYouliang;
class QTableView;

class CDlgPaneTrackInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 343;
    static constexpr int kListId = 1294;
    static constexpr int kTabListId = 1004;
    static constexpr int kTabSpeedId = 1005;
    static constexpr int kTabFuelId = 1006;
    enum Tab { kTabList = 0, kTabSpeed = 1, kTabFuel = 2 };

    // points: the control's point n (CDlgPaneTrackBackControl::GetPoint);
    // trackFileName: the file name of the current track
    // (CDlgPaneTrackBackControl::GetTrackFileName). geocode replaces the
    // program's geocoder. trackGeneration: the current track's generation
    // (CDlgPaneTrackBackControl::GetTrackGeneration); without it every message
    // is of generation 0.
    CDlgPaneTrackInfo(QWidget* parent, CTrackPointListModel::PointSource points, std::function<QString()> trackFileName,
                      CTrackAddressCache::RequestFn geocode = {}, std::function<uint32_t()> trackGeneration = {});
    // Over the track replay control, which must outlive the pane.
    CDlgPaneTrackInfo(QWidget* parent, const CDlgPaneTrackBackControl* control);
    ~CDlgPaneTrackInfo() override;

    // A finished track handed over at once: every chart copies the pointers.
    void SetTrackPoints(const VehicleTrackList& points);

    void OnTabList();
    void OnTabSpeed();
    void OnTabFuel();
    int GetCurrentTab() const { return m_nCurrentTab; }
    int GetDistanceMode() const { return m_nDistanceMode; }

    QTableView* List() const { return m_pList; }
    CTrackPointListModel* ListModel() const { return m_pModel; }
    CWndTrackSpeed* SpeedChart() const { return m_pSpeed; }
    CWndTrackYouliang* FuelChart() const { return m_pFuel; }
    CCxButton* TabButton(int tab) const;
    // The export's proposed file name: the track file's name without ".gps".
    QString ExportBaseName() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void InstallHandlers();
    // The message's generation (its lParam) is the current track's.
    bool IsCurrentTrack(LPARAM generation) const;
    // A batch: the track's points up to end are lent to the pane.
    void OnPointsLent(int end);
    void SelectTab(int tab);
    void OnVehicle(int vehicleId);
    void OnPlayPos(int index);
    void OnListClick(int row);
    void Export();
    void RecalcLayout();

    CTrackPointListModel* m_pModel;
    std::function<QString()> m_trackFileName;
    std::function<uint32_t()> m_trackGeneration;
    QTableView* m_pList;
    CCxButton* m_pTabs[3];
    CWndTrackSpeed* m_pSpeed;
    CWndTrackYouliang* m_pFuel;
    int m_nCurrentTab = kTabList;
    int m_nDistanceMode = 0;
};
