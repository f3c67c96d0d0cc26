#pragma once

// The track replay control (dialog 285), the left column of the track replay page: the operator picks a
// vehicle and a time range, sets a distance filter and a parking interval, searches, and replays the track on
// the page's map. It posts its results to its parent, the track replay pane, which relays most of them to the
// track information pane (messages in TrackMessages.h).
//
// The search, the intake of points and the track file live in DlgPaneTrackBackControl.cpp over CTrackIntake
// (the track data without windows) and CTrackSearch; the replay, the map drawing and the enabled controls in
// DlgPaneTrackBackControl_Replay.cpp. Points stay in the intake's pool and are lent by pointer until
// WM_TRACK_CLEARED, which the control sends (not posts) before it returns them.
//
// The query's callbacks (OnSearchMsg, OnTrackData, OnCountRecord) run on the network library's thread and only
// copy and post; everything else runs on the UI thread.

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

#include "map/track/TrackIntake.h"
#include "map/track/TrackMessages.h"
#include "map/track/TrackReplayPlayer.h"
#include "map/track/TrackSearch.h"
#include "platform/WinTypes.h"

class CCxButton;
class CCxTextButton;
class CDlgDevCombobox;
class CDlgPaneMap;
class CProSliderCtrl;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTimeEdit;

// The bus-line build's task query (72 bytes): the record's name, at most 39 characters and a NUL, then the two
// times. Owned by the posted WM_TRACK_TASKQUERY.
struct TaskQueryRecord {
    char name[40] = {};
    TrackQueryTime begin{};
    TrackQueryTime end{};
};
static_assert(sizeof(TrackQueryTime) == 16);

class CDlgPaneTrackBackControl : public QWidget, private ITrackSearchOwner, private ITrackReplayHost {
    Q_OBJECT
public:
    static constexpr int kDialogId = 285;
    // Controls of dialog 285.
    static constexpr int kIdVehicleGroup = 1249;
    static constexpr int kIdVehicleButton = 1015;
    static constexpr int kIdVehicleEdit = 1133;
    static constexpr int kIdVehicleLabel = 1043;
    static constexpr int kIdTimeGroup = 1250;
    static constexpr int kIdBeginLabel = 1323;
    static constexpr int kIdEndLabel = 1070;
    static constexpr int kIdBeginDate = 1326;
    static constexpr int kIdBeginTime = 1325;
    static constexpr int kIdEndDate = 1327;
    static constexpr int kIdEndTime = 1324;
    static constexpr int kIdBeginDateLabel = 1328;
    static constexpr int kIdEndDateLabel = 1329;
    static constexpr int kIdFilterGroup = 1251;
    static constexpr int kIdDistanceLabel = 1312;
    static constexpr int kIdDistanceCombo = 1313;
    static constexpr int kIdDistanceUnit = 1318;
    static constexpr int kIdParkingLabel = 1316;
    static constexpr int kIdParkingEdit = 1000;
    static constexpr int kIdParkingUnit = 1319;
    static constexpr int kIdMileageLabel = 1322;
    static constexpr int kIdMileageEdit = 1003;
    static constexpr int kIdModeGroup = 1368;
    static constexpr int kIdModeNormal = 1366;
    static constexpr int kIdModeFast = 1367;
    static constexpr int kIdDisplayGroup = 1369;
    static constexpr int kIdShowLabels = 1410;
    static constexpr int kIdShowLabels2 = 1298;
    static constexpr int kIdSpeedLabel = 1364;
    static constexpr int kIdSpeedSlider = 1406;
    static constexpr int kIdPositionLabel = 1330;
    static constexpr int kIdPositionSlider = 1407;
    static constexpr int kIdPlay = 1135;
    static constexpr int kIdPause = 1140;
    static constexpr int kIdStop = 1062;
    static constexpr int kIdDelete = 1005;
    static constexpr int kIdExport = 1230;
    static constexpr int kIdLine = 1004;
    static constexpr int kIdRecords = 1089;
    static constexpr int kIdSearch = 1014;

    // Replay states and modes (the replay player's).
    static constexpr int kStopped = track::kReplayStopped;
    static constexpr int kPlaying = track::kReplayPlaying;
    static constexpr int kPaused = track::kReplayPaused;
    static constexpr int kModeNormal = track::kReplayNormal;
    static constexpr int kModeFast = track::kReplayFast;
    // The window timer of the replay.
    static constexpr UINT_PTR kReplayTimerId = 1;

    explicit CDlgPaneTrackBackControl(QWidget* parent);
    ~CDlgPaneTrackBackControl() override;

    // Taken on the UI thread when the control is made: the query thread posts to it.
    HWND Hwnd() const { return m_hWnd; }

    // ---- entry points of the pane and of other windows
    // The vehicle from the device tree, the vehicle search or the picker: shown, remembered when found, and
    // WM_TRACK_VEHICLE posted to the pane.
    void SetVehicle(int nVehicleId);
    int GetVehicleId() const { return m_nVehicleId; }
    // The distance unit (0 km, 1 miles, 2 nautical miles); other values change nothing.
    void SetDistanceUnit(int nUnit);
    int GetDistanceUnit() const { return m_nDistanceUnit; }
    // The replay page's map, set by the pane right after creation.
    void SetMapPane(CDlgPaneMap* pMap) { m_pMapPane = pMap; }
    CDlgPaneMap* GetMapPane() const { return m_pMapPane; }
    // Receives the whole track when a search in fast mode ends (the pane hands it to the information pane).
    void SetTrackPointsHandler(std::function<void(const VehicleTrackList&)> handler) {
        m_trackPointsHandler = std::move(handler);
    }
    // Starts a search of the vehicle over the range, or replays the same search's track again.
    void StartQuery(int nVehicleId, const TrackQueryTime& begin, const TrackQueryTime& end);

    // ---- what the information pane and the replay read
    // The point at index, null beyond the points. Valid until WM_TRACK_CLEARED.
    const _VehicleTrack_S* GetPoint(int index) const { return m_intake.GetPoint(index); }
    int GetPointCount() const { return m_intake.PointCount(); }
    const VehicleTrackList& GetPoints() const { return m_intake.Points(); }
    // Changes whenever the points go back to the pool: the messages about points carry it.
    uint32_t GetTrackGeneration() const { return m_intake.Generation(); }
    // Copies the side record of the point at index (points from the server only); false beyond the items.
    bool GetItemCopy(TrackPointItem* pOut, int index) const { return m_intake.GetItemCopy(pOut, index); }
    // The name of the last search's track file (empty before the first search; a loaded file leaves it).
    QString GetTrackFileName() const { return m_strTrackFileName; }
    int GetExpectedCount() const { return m_intake.ExpectedCount(); }
    int IsDistanceMode() const { return m_intake.IsDistanceMode(); }
    int GetFirstValidIndex() const { return m_intake.FirstValidIndex(); }
    int GetLastValidIndex() const { return m_intake.LastValidIndex(); }
    bool IsSearching() const { return m_search.IsRunning(); }
    bool IsTrackReady() const { return m_bTrackReady; }
    // The version-2 device choice for the line; call in index order.
    bool AcceptPointDevice(int index) { return m_intake.AcceptPointDevice(index); }
    CTrackSearch& Search() { return m_search; }
    const CTrackIntake& Intake() const { return m_intake; }

    // ---- buttons and messages of the search half (tests call them as the dialog does)
    void OnSearch();
    void OnDelete();
    void OnExport();
    void OnOpenRecord();
    void OnMakeLine();
    void OnSearchMessage(int nKind, int nCode);
    void OnPointArrived(_VehicleTrack_S* pPoint, uint32_t nGeneration);
    void OnSearchCount();
    // Loads a track file of the track folder in place of the track (the records dialog's choice): the track is
    // cleared and the file read on a worker, whose points arrive as the track later (OnFileLoaded); false,
    // nothing read, when the file's header is not accepted.
    bool LoadTrackFile(const QString& fileName);
    // A file chosen for the current track is still read, or its points are still going to the pane.
    bool IsLoadingFile() const {
        return m_intake.IsLoadingFile() || (m_bFileLending && m_nLendGeneration == m_intake.Generation());
    }
    // The read file's points become the track and go to the pane in batches; after the last the track is
    // counted and replayed, and the operator is told when the file held more points than are read.
    void OnFileLoaded(TrackFileLoaded& loaded);
    // WM_TRACK_LENDPOINTS: the next batch of the track's points to the pane.
    void OnLendPoints();
    // At most this many points are read from a track file (tests).
    void SetMaxFilePoints(size_t maxPoints) { m_intake.SetMaxFilePoints(maxPoints); }
    // The longitude and latitude texts of the points with a position, each list joined by ",", as far as the
    // line editor keeps them (CDlgMarkerPoint::kMaxLineChars of each): the points after that are not read.
    static void JoinPointTexts(const VehicleTrackList& points, QString& longitudes, QString& latitudes);
    // Discards the track: replay stopped, WM_TRACK_CLEARED, map track deleted, points returned.
    void ResetTrack();

    // ---- replay (DlgPaneTrackBackControl_Replay.cpp)
    void StartReplay();
    void StopReplay();
    void DeleteMapTrack();
    void UpdateButtons();
    // Places the children again, the customer skins' placements included.
    void LoadSavedLayout();
    void OnResume();
    void OnSelectPoint(int index);
    int GetReplayIndex() const { return m_player->ReplayIndex(); }
    int GetReplayState() const { return m_player->State(); }
    int GetReplayMode() const { return m_player->Mode(); }
    int GetTimerPeriod() const { return m_player->PeriodMs(); }
    CTrackReplayPlayer& Player() { return *m_player; }
    // The buttons of the replay half (tests call them as the dialog does).
    void OnPlay() { m_player->OnPlay(); }
    void OnStop() { m_player->OnStop(); }
    void OnModeNormal();
    void OnModeFast();
    void OnShowTimeClicked();
    void OnShowSpeedClicked();

    // Children, for the pane's layout, the tour and tests.
    CDlgDevCombobox* Picker() const { return m_pPicker; }
    CProSliderCtrl* PositionSlider() const { return m_pPositionSlider; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The customer skins' own look: bit 12 paints the group boxes, bit 18 writes white on the pane's colour.
    void ApplySkinLook();
    void PaintSkin12(QPainter& painter);
    void PaintSkin18(QPainter& painter);
    // ITrackSearchOwner: the query's thread.
    void OnSearchMsg(int nKind, int nCode) override;
    void OnTrackData(const uint8_t* pRecord) override;
    void OnCountRecord(int32_t nCount, int32_t nExtra1, int32_t nExtra2) override;

    void CreateControls();
    void RegisterHandlers();
    void ApplyLanguage();
    void LayoutControls();
    // The replay's five image buttons in a row from (10, y).
    void PlaceImageButtons(int y);
    // The bit-12 skin's stored rectangles and button row, the bit-18 skin's button row.
    void PlaceSkinLayout();
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void PostToPane(UINT message) { PostToPane(message, 0, 0); }
    void PostToPane(UINT message, WPARAM wParam) { PostToPane(message, wParam, 0); }
    TrackQueryTime ReadBegin() const;
    TrackQueryTime ReadEnd() const;
    int GetDistanceFilter() const;
    void ShowMileage();
    void ReturnPoints();
    // WM_TRACK_CLEARED to the pane, before any point goes back to the pool.
    void ClearLentPoints();
    void ReplayInit();
    void ApplyReplayImages();
    // ---- the hand-over of the track's points to the pane: one batch (WM_TRACK_POINT) per step, each step after
    // the event loop had its turn, so that a long track never holds the UI thread.
    // What was due for an earlier track generation is dropped.
    void SyncLending();
    // Posts WM_TRACK_LENDPOINTS unless one is queued.
    void ScheduleLending();
    // One step: the next batch (a search's only in normal mode), a due WM_TRACK_RECEIVED; then the next step,
    // or the end of a loaded file.
    void LendPoints();
    // After a loaded file's last batch: count, rows, replay, and the tip about a cut file.
    void FinishFileLoad();

    // ITrackReplayHost
    const VehicleTrackList& ReplayPoints() const override { return m_intake.Points(); }
    int ReplayExpectedCount() const override { return m_intake.ExpectedCount(); }
    int ReplayFirstValidIndex() const override { return m_intake.FirstValidIndex(); }
    int ReplayLastValidIndex() const override { return m_intake.LastValidIndex(); }
    int ReplayDistanceMode() const override { return m_intake.IsDistanceMode(); }
    bool ReplaySearchRunning() const override { return m_search.IsRunning(); }
    bool ReplayAcceptPointDevice(int index) override { return m_intake.AcceptPointDevice(index); }
    int ReplayVehicleId() const override { return m_nVehicleId; }
    uint32_t ReplayGeneration() const override { return m_intake.Generation(); }
    void* ReplayMapHandle() override;
    bool ReplayLabelsShown() const override;
    void PostToPane(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StartReplayTimer(int periodMs) override;
    void StopReplayTimer() override;
    void SetPositionRange(int high) override;
    void SetPositionSlider(int position) override;
    void RefreshControls() override { UpdateButtons(); }

    // ---- track data
    HWND m_hWnd = nullptr;
    CTrackIntake m_intake;
    CTrackSearch m_search;
    int m_nVehicleId = -1;
    QString m_strTrackFileName;
    bool m_bStoppedByOperator = false;
    bool m_bTrackReady = false;
    int m_nDistanceUnit = 0;
    std::function<void(const VehicleTrackList&)> m_trackPointsHandler;

    // ---- lending the points (UI thread); the flags below are of the track generation m_nLendGeneration
    bool m_bLendPosted = false;  // a WM_TRACK_LENDPOINTS is queued
    uint32_t m_nLendGeneration = 0;
    bool m_bReceivedDue = false;  // a search without a count: WM_TRACK_RECEIVED follows the next batch
    bool m_bFileLending = false;  // a loaded file's points are going over
    bool m_bFileCut = false;      // that file held more points than were read

    // ---- replay
    std::unique_ptr<CTrackReplayPlayer> m_player;
    CDlgPaneMap* m_pMapPane = nullptr;
    bool m_bLabels = false;  // a display box was switched on (after its confirmation)

    // ---- controls
    CDlgDevCombobox* m_pPicker = nullptr;
    QGroupBox* m_pVehicleGroup = nullptr;
    QLineEdit* m_pVehicleEdit = nullptr;
    QGroupBox* m_pTimeGroup = nullptr;
    QLabel* m_pBeginLabel = nullptr;
    QLabel* m_pEndLabel = nullptr;
    QDateEdit* m_pBeginDate = nullptr;
    QTimeEdit* m_pBeginTime = nullptr;
    QDateEdit* m_pEndDate = nullptr;
    QTimeEdit* m_pEndTime = nullptr;
    QGroupBox* m_pFilterGroup = nullptr;
    QLabel* m_pDistanceLabel = nullptr;
    QComboBox* m_pDistanceCombo = nullptr;
    QLabel* m_pDistanceUnit = nullptr;
    QLabel* m_pParkingLabel = nullptr;
    QLineEdit* m_pParkingEdit = nullptr;
    QLabel* m_pParkingUnit = nullptr;
    QLabel* m_pMileageLabel = nullptr;
    QLineEdit* m_pMileageEdit = nullptr;
    QImage m_titleCorner;  // bit-12 skin
    QImage m_groupIcon;
    QGroupBox* m_pModeGroup = nullptr;
    QRadioButton* m_pModeNormal = nullptr;
    QRadioButton* m_pModeFast = nullptr;
    QGroupBox* m_pDisplayGroup = nullptr;
    QCheckBox* m_pShowLabels = nullptr;
    QCheckBox* m_pShowLabels2 = nullptr;
    QLabel* m_pSpeedLabel = nullptr;
    QSlider* m_pSpeedSlider = nullptr;
    QLabel* m_pPositionLabel = nullptr;
    CProSliderCtrl* m_pPositionSlider = nullptr;
    CCxButton* m_pPlay = nullptr;
    CCxButton* m_pStop = nullptr;
    CCxButton* m_pDelete = nullptr;
    CCxButton* m_pExport = nullptr;
    CCxButton* m_pLine = nullptr;
    CCxTextButton* m_pRecords = nullptr;
    CCxTextButton* m_pSearch = nullptr;
};
