#pragma once

// The map pane (dialog 198): hosts one map window of the map library. Two exist: the main map page (kind 1,
// made by the map area manager) and the track replay pane's map (kind 0). It waits for the user's map
// configuration and for the map to load, sets the toolbar, turns the map's two callbacks into the program's
// commands, and draws monitored vehicles, live tracks and the user's own map objects.
//
// All calls reach the map library through the installed MapWindowCalls; UI thread only. Split by area:
// DlgPaneMap.cpp (set-up, timers, callbacks), DlgPaneMap_Vehicles.cpp, DlgPaneMap_Objects.cpp.

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "alarm/marker/AlarmMarkerMap.h"
#include "model/AlarmRecord.h"
#include "model/VMgrMyMapInfomation.h"
#include "platform/WinTypes.h"

class CDlgMarkerPoint;
class CMapMonitorFollower;
class CMonitorList;
class CVehicleBase;
class QMenu;
namespace platform::ui {
class CMessageTarget;
}

// A vehicle on a map. Owned by whoever asked for it (the monitor list's follower), freed by RemoveVehicle. Its
// address is the vehicle key the map library knows it by.
struct MapVehicleEntry {
    uint32_t vehicleId = 0;
    void* mapKey = nullptr;  // the entry's own address while on the map, null when inserting failed
    int32_t flag = 0;        // 0: the menu manager builds its pop-up menu; other: no menu
};

// What the map library knows an alarm marker by: a type of its own, so a click on a marker's menu is never
// read as a vehicle entry. The serial names the marker in a posted click (its address may be reused).
struct AlarmMarkerKey {
    int alarmType = 0;
    uint32_t serial = 0;
};

struct LiveTrackEntry {
    int vehicleId = 0;
    void* track = nullptr;
};

class CDlgPaneMap : public QWidget, public IAlarmMarkerMap {
    Q_OBJECT
public:
    static constexpr int kDialogId = 198;
    static constexpr int kMapHostId = 1038;
    static constexpr int kPaneReplay = 0;
    static constexpr int kPaneMain = 1;

    // Timers.
    static constexpr UINT_PTR kTimerLoaded = 1;
    static constexpr UINT_PTR kTimerWaitMain = 2;
    static constexpr UINT_PTR kTimerWaitReplay = 3;
    static constexpr UINT_PTR kTimerConfig = 5;
    static constexpr UINT_PTR kTimerInvalidate = 6;

    // Commands of the map-type menu.
    static constexpr int kCmdMapType0 = 32962;
    static constexpr int kCmdMapType1 = 32963;
    static constexpr int kCmdMapType3 = 32964;

    explicit CDlgPaneMap(QWidget* parent, int nPaneKind = kPaneMain);
    ~CDlgPaneMap() override;

    int PaneKind() const { return m_nPaneKind; }
    void* MapHandle() const { return m_hMap; }
    HWND Hwnd() const;
    QWidget* MapHost() const { return m_pMapHost; }

    // ---- set-up, timers and callbacks
    // After login: arms the load timers, then updates the toolbar.
    void StartMap();
    bool IsMapLoaded() const;
    void UpdateToolbarForFullScreen(bool fullScreen);
    void UpdateToolbar();
    // Creates the map window; false when the library refused.
    bool InitMap();
    // False only for map type 1 while the library has no offline map data.
    bool IsMapDataReady() const;
    void SwitchMapType(int nMapType);
    // The map-type menu at the cursor (its commands switch the type once chosen, after the map returned).
    void ShowMapTypeMenu();
    // The menu with the map types, the current one marked, owned by the pane.
    QMenu* BuildMapTypeMenu();
    // The list of map types handed to the map ("0,1,3" when MapType.ini lists none, else "v," per value).
    static QString BuildMapTypeList();
    // The area search record filled by the last area pick (kind 4).
    const model::UserMapObject& AreaSearchRecord() const { return m_areaSearch; }
    // Runs a marker event as the map library's callback does, after its texts became 8-bit text.
    void OnMapMarkerEvent(int nKind, const char* pszFirst, const char* pszSecond, const char* pszThird);
    void OnTimer(UINT_PTR id);

    // ---- vehicles and live tracks
    // Puts the monitor list's vehicles on this map and follows them (StartMap does it for the main map).
    void FollowMonitorList(CMonitorList& list);
    const CMapMonitorFollower* Follower() const { return m_pFollower.get(); }
    int AddVehicle(MapVehicleEntry** place, const CVehicleBase& vehicle, int flag);
    int InsertVehicleEntry(MapVehicleEntry* entry, const CVehicleBase& vehicle, int flag);
    void UpdateVehiclePosition(MapVehicleEntry* entry, const QString& name, const QString& longitude,
                               const QString& latitude, const QString& speed, const QString& time, int headingDegrees,
                               const QString& tip, int stateIcon);
    // The vehicle's current status drawn on the map (from the model).
    void UpdateVehicleFromModel(MapVehicleEntry* entry);
    int LocateVehicle(MapVehicleEntry* entry);
    // Deletes the vehicle from the map and frees the entry.
    void RemoveVehicle(MapVehicleEntry* entry);
    void AddLiveTrack(int vehicleId, const QString& longitude, const QString& latitude);
    // Starts a live track at the vehicle's current position; false when it has none.
    bool AddLiveTrackAtVehicle(int vehicleId);
    void RemoveLiveTrack(int vehicleId);
    // Alarm markers (the alarm marker table's map): drawn as vehicles with the alarm marker's icon.
    intptr_t InsertAlarmMarker(const QString& name, int icon, int alarmType) override;
    void UpdateAlarmMarker(intptr_t handle, const QString& longitude, const QString& latitude, const QString& time,
                           const QString& html) override;
    void SelectAlarmMarker(intptr_t handle) override;
    void RemoveAlarmMarker(intptr_t handle) override;
    size_t AlarmMarkerCount() const { return m_alarmMarkers.size(); }
    // The handles of the alarm markers on this map.
    std::vector<intptr_t> AlarmMarkers() const;
    bool IsVehicleTracked(int vehicleId) const;
    const std::vector<LiveTrackEntry>& LiveTracks() const { return m_liveTracks; }
    // A click in a map vehicle's menu as the map reports it, with the key it knows the vehicle or marker by:
    // resolved now, while the key is on this map (a vehicle entry to its vehicle id, an alarm marker to its
    // serial), and posted; any other key is ignored.
    void OnMapMenuClick(void* key, int menu, int sub);
    // The posted click of a vehicle's menu: nothing when the vehicle has left the model or this map meanwhile.
    void OnVehicleMenuClick(int vehicleId, int menu, int sub);
    // The posted click of an alarm marker's menu: nothing when the marker has gone meanwhile.
    void OnMarkerMenuClick(uint32_t serial, int menu);
    void OnVideoVehicleMenu(const CVehicleBase& vehicle, int menu, int sub);
    // Menu 4: the sub-entry is the action; oil and power go to this vehicle's first device not of kind 6.
    void OnDeviceMenu(const CVehicleBase& vehicle, int sub);
    // Live video of the vehicle's channel (-1: the device's default) with the drag stream setting, in the
    // preview grid as the device tree opens it.
    void PreviewFromMap(int vehicleId, int channel);
    void OnGpsVehicleMenu(const CVehicleBase& vehicle, int menu);
    // The dispatch window with the vehicle as its target at its position (when the window is hidden).
    void OnDispatchVehicle(int vehicleId);
    // The alarm marker's menu: 0 dispatch at the alarm and 1 the resources around it (both by the parent), 2
    // the alarm's pictures, 3 chosen vehicles dispatched with the alarm's id.
    void OnAlarmMarkerMenu(intptr_t marker, int menu);
    // Sector 0-7 of a heading in degrees.
    static int DirectionSector(int headingDegrees);

    // ---- the user's map objects
    void ShowMapObject(const model::UserMapObject& object, bool isPoint, bool keep);
    void ShowMapLine(const model::UserMapLine& line, bool keep);
    void RemoveMapObject(int32_t id);
    void RemoveMapLine(int32_t id);
    void SelectMapObject(int32_t id, bool isPoint);
    void CenterOnLine(int32_t id);
    void LoadMapObjects(bool isPoint);
    void LoadMapLines();
    // The pop-up HTML of an object or line (its first 672 bytes); texts from records are escaped.
    static QString BuildMarkerPopupHtml(std::span<const uint8_t> header);
    // A shape the user drew, accepted by the editor: drawn, kept (kind 1 as a point, 2, 3 and 10 as areas)
    // and added to the my-map pane; likewise a line (kind 9).
    void ShowDrawnObject(const model::UserMapObject& object, int nKind);
    void ShowDrawnLine(const model::UserMapLine& line);
    // Hides or shows an object's drawing (the my-map pane's first column).
    void SetMapObjectVisible(int32_t id, bool visible);

    struct DrawnObject {
        model::UserMapObject record{};
        int key = 0;
    };
    struct DrawnLine {
        model::UserMapLine record;
        int key = 0;
    };
    const std::vector<DrawnObject>& AreaList() const { return m_areas; }
    const std::vector<DrawnObject>& PointList() const { return m_points; }
    const std::vector<DrawnLine>& LineList() const { return m_lines; }

protected:
    // Runs the editor of a drawn shape modally (tests answer it).
    virtual int RunMarkerEditor(CDlgMarkerPoint& editor);
    // The vehicles the operator picks for a dispatch (modal picker; nothing on cancel; tests answer it).
    virtual std::optional<std::vector<int>> PickDispatchVehicles();
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void MapClickMenuCallback(void* pVehicleKey, int nMenu, int nSubItem, void* pUser);
    static void MapMarkerCallback(int nKind, const char16_t* pszFirst, const char16_t* pszSecond,
                                  const char16_t* pszThird, void* pUser);
    static void UserMapConfigCallback(void* pMsg, void* pUser);
    void OnMapConfigReply(void* pMsg);
    void ArmLoadTimers();
    void OpenDownloadPage();
    void SaveDefaultView(const char* pszLongitude, const char* pszLatitude, const char* pszZoom);
    void AreaSearch(const char* pszLongitudes, const char* pszLatitudes, const char* pszThird);
    void DrawnShape(int nKind, const char* pszLongitudes, const char* pszLatitudes, const char* pszThird);
    // Draws one marker from a record header (name, category, colour, pop-up); its key, 0 when none was made.
    int DrawMarker(std::span<const uint8_t> header, int type, const QString& longitudes, const QString& latitudes,
                   const QString& radius);
    void ClearObjectList(std::vector<DrawnObject>& list);
    void DeleteLiveTracks();
    void ReleaseConfigRequest();
    // Alarm marker menu 3: the picked vehicles dispatched at the alarm with its id.
    void DispatchPickedAtAlarm(const model::VehiAlarmRecord& alarm);
    platform::ui::CMessageTarget* Target() const;

    int m_nPaneKind;
    std::unique_ptr<CMapMonitorFollower> m_pFollower;
    QWidget* m_pMapHost = nullptr;
    void* m_hMap = nullptr;
    void* m_hConfigRequest = nullptr;
    model::UserMapObject m_areaSearch{};
    bool m_bDownloadPromptPending = true;
    std::vector<DrawnObject> m_areas;
    std::vector<DrawnObject> m_points;
    std::vector<DrawnLine> m_lines;
    std::vector<LiveTrackEntry> m_liveTracks;
    // The vehicle entries on the map (inserted and not removed since).
    std::set<const void*> m_vehicleKeys;
    // Alarm markers by handle; each key object is what the map library knows its marker by.
    std::map<intptr_t, std::unique_ptr<AlarmMarkerKey>> m_alarmMarkers;
    uint32_t m_nLastMarkerSerial = 0;
};
