#pragma once

// The main window: a frameless top-level dialog (closing every dialog of the process ends it) that owns the
// whole pane tree of the monitoring client (central pane, track replay, record search, top bar, "other"
// pane, bottom strips, report panes). Panes reach one another only through its accessors.
//
// Start-up, as the application object runs it on the one UI thread:
//   1. the window is made hidden (the login state exists from here on, so no answer of the login dialog
//      is lost);
//   2. OnInitDialog(): the panes are made (CreatePanes) between two cancel tests, then the host's ready
//      flag is set; false when the login was cancelled already (the window is then destroyed);
//   3. the login dialog runs and answers with SetLoginEvent(1) or SetLoginEvent(0);
//   4. OnLoginAnswered(): the set-up after login (per-user folders, shield list, geocoder, pane start-up,
//      system event 102, the login and command-result callbacks, linkage records, placement, timer
//      manager); -1 when the login was cancelled (the window is destroyed), 1 when the caller may show it.
//      The application object gives the timer manager its last-input source before that.
// Shut-down: closing the window (WM_CLOSE) hides the central pane's video and map and runs DestroyWindow():
// owned windows closed, logout, sound and timer manager stopped, geocoder closed, panes destroyed. Then
// closed() is emitted and DoModal returns. The restart request lives on the application object.
//
// Messages (handlers in KestovaDlg_Messages.cpp): WM_LOGIN_STATE, WM_OPEN_TALKBACK, WM_MC_MESSAGE,
// WM_CHANNEL_TIMER, WM_SNAPSHOT_DONE, MM_MCINOTIFY, the idle work the timer manager hands over, and command
// 32941. Library and timer callbacks only post (their user pointer is this window's HWND). Layout, pages,
// full screen and toasts: KestovaDlg_Layout.cpp.

#include <QRect>
#include <QString>
#include <QDialog>
#include <QPointer>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "alarm/dispatch/AlarmDispatch.h"
#include "linkara/linkara.h"
#include "model/VMgrDevice.h"
#include "platform/WinTypes.h"

class IKestovaHost;
class CDlgMain;
class CTalkbackRequestTips;
class CNoticeTips;
class CDlgDB;
class CAlarmPictureShow;
class CDlgPaneTrackNew;
class CDlgRecSearch;
class CDlgTopTag;
class CDlgOtherSet;
class CDlgBottom;
class CDlgRealBottom;
class CDlgPaneReport;
class CDlgPaneEvent;
class CDlgAlarmPic;
class CDlgControl;
class CDlgPaneNav;
class CDlgPaneDev;
class CDlgPaneCam;
class CDlgPaneChannelGroup;
class CDlgPaneMyMapInfo;
class CDlgPaneMap;
class CDlgPanePreview;
class CDlgPaneView;
class CDlgSystemSetup;
class CDlgDownload;
class CDlgDevInfo;
class CDevBase;
class CDownJob;
struct _tagEventInfo;
struct LocalRecordKey;

class CKestovaDlg : public QDialog, public IAlarmDispatchHost {
    Q_OBJECT
public:
    static constexpr int kDialogId = 102;
    static constexpr int kPageSlots = 8;
    static constexpr int kReportPanes = 10;

    // The login answer: none yet, succeeded or cancelled.
    enum class LoginState { Waiting = 0, Succeeded = 1, Cancelled = 2 };

    // Made hidden; becomes the program's main window (controls::MainWindow) until it is destroyed. host may
    // be null (then nothing is asked of an application object).
    explicit CKestovaDlg(IKestovaHost* host = nullptr);
    ~CKestovaDlg() override;

    // The program's main window, or null.
    static CKestovaDlg* GetMainDlg();

    // ---- start-up
    bool OnInitDialog();
    void CreatePanes();
    int OnLoginAnswered();
    // From the login dialog: 1 succeeded, 0 cancelled. The first answer counts. Any thread.
    void SetLoginEvent(int ok);
    BOOL IsLoginCancelled() const;
    LoginState GetLoginState() const { return m_loginState.load(); }
    bool IsLoggedIn() const { return m_bLoggedIn; }
    // Shows the window and runs until it is closed (the application's modal loop).
    void DoModal();

    void SetLoginServer(const QString& server, int port);
    void SetUserName(const QString& user);
    QString GetUserName() const { return m_strUserName; }
    QString GetLoginServer() const { return m_strServer; }
    int GetLoginPort() const { return m_nPort; }

    // A setting asked for a restart (the application object starts the program again at exit).
    void RequestRestartOnExit();

    // ---- shut-down: the destroy order; runs once.
    void DestroyWindow();
    bool IsDestroyed() const { return m_bDestroyed; }

    // ---- accessors (null before the panes are made and after they are destroyed)
    CDlgMain* GetDlgMain() const { return m_pDlgMain; }
    CDlgPaneEvent* GetPaneEvent() const;
    // The one alarm picture viewer, made hidden on first use.
    CDlgAlarmPic* GetAlarmPicDlg();
    // The type-130 picture's download and viewer; null before the first picture.
    CAlarmPictureShow* GetAlarmPictureShow() const { return m_pAlarmPicture.get(); }
    CDlgControl* GetDlgControl() const;
    CDlgPaneNav* GetPaneNav() const;
    CDlgPaneDev* GetPaneDev() const;
    CDlgPaneCam* GetPaneCam() const;
    CDlgPaneChannelGroup* GetPaneChannelGroup() const;
    CDlgPaneMyMapInfo* GetPaneMyMapInfo() const;
    CDlgPaneMap* GetPaneMap() const;
    CDlgPanePreview* GetPanePreview() const;
    CDlgSystemSetup* GetSystemSetup() const;
    CDlgPaneTrackNew* GetPaneTrackNew() const { return m_pPaneTrackNew; }
    CDlgRecSearch* GetRecSearch() const { return m_pRecSearch; }
    CDlgTopTag* GetTopTag() const { return m_pTopTag; }
    CDlgOtherSet* GetOtherSet() const { return m_pOtherSet; }
    CDlgBottom* GetDlgBottom() const { return m_pBottom; }
    CDlgRealBottom* GetRealBottom() const { return m_pRealBottom; }
    CDlgPaneReport* GetReportPane(int n) const;
    CDlgPaneReport* GetWshReportPane() const { return m_pWshReportPane; }
    int GetWshReportIndex() const { return m_nWshReportIndex; }
    QWidget* GetPage(int nSlot) const;
    int GetPageCount() const { return m_nPageCount; }
    int GetSoundVolume() const { return 100; }
    void SetSelectedCellFlag(int flag) { m_bSelectedCellFlag = flag; }
    int GetSelectedCellFlag() const { return m_bSelectedCellFlag; }
    void SetPreviewSoundOn(int on) { m_bPreviewSoundOn = on; }
    int IsPreviewSoundOn() const { return m_bPreviewSoundOn; }

    // ---- forwarders to the preview pane and the record search module
    void StopAllPreviewSound();
    void ApplyPreviewStreamMode();
    void ApplyPreviewBufferTime();
    void CloseAllPreviewVideo();
    // The colour pane's five values (exposure, brightness, contrast, hue, saturation) to the selected cell of
    // the active grid; true when a colour command went out.
    bool SetColorOfSelectedCell(const int* pSetting);
    // A pan-tilt-zoom command to the selected preview cell's camera; non-zero when it was queued.
    int SendPtzToSelectedCell(int nCommand, int nParam, int nSpeed);
    void ApplyVideoAspect();
    void RelayoutPlayback();
    // Asks the voice panel to stop a running voice call after a question; 0 when the user keeps it.
    int ConfirmStopVoice();

    // ---- layout, pages, full screen, toasts (KestovaDlg_Layout.cpp)
    void RecalcLayout();
    void LayoutPanes();
    void ToggleFullScreen();
    void ShowPage(int nPage, int nIndex);
    void ShowReportPane(int n);
    void EnsureReportPane(int nPage, int n);
    // A toast; plain text, lines broken at "\r\n".
    void ShowPopupTip(const QString& body, const QString& title);
    // The device information page for the device (made on first use, a window of its own): shown and centred
    // when hidden, brought to the front.
    void ShowDevInfo(const CDevBase& device);
    // The program's main window shows the device of the id; nothing without either.
    static void ShowDevInfoById(int deviceId);
    CDlgDevInfo* GetDevInfo() const { return m_pDevInfo.get(); }
    // The push-to-talk settings window: made once, hidden, as a child window of this one; shown centred when
    // hidden and brought to the front. Null where the live-video module does not provide it.
    QWidget* EnsureTalkbackSetup();
    void ShowTalkbackSetup();
    // Command 32941: the event pane of the current page on or off.
    void OnToggleEventPane();
    QRect GetLayoutRect() const { return m_rcLayout; }
    QRect GetPlacementRect() const { return m_rcPlacement; }

    // ---- messages, callbacks and system events (KestovaDlg_Messages.cpp)
    void OnLoginStatus(int nCode);
    void OnOpenTalkback(int nDeviceId);
    // Handles one message-centre message and releases it.
    void OnMcMessage(CmdResultMsg* pMsg);
    void OnChannelTimer(int nVehicleId, int nChannel, DWORD nSpanMs);
    // Starts (start != 0) or stops the local linkage recording of a channel and writes the event.
    void RecordChannel(int nVehicleId, int nChannel, int bStart);
    // Starts a channel's local recording unless kMaxLocalRecordings run already (then text 39704 with the
    // limit, and false).
    static bool StartLocalRecord(const LocalRecordKey& key);
    void ShowRecordTip(int nVehicleId, int nChannel, int nSeconds, int bStart);
    void RequestSnapshot(int nVehicleId, int nChannel);
    // The polling settings of a window of the grid, modal; a request while one runs is ignored.
    void ShowViewMgr(CDlgPaneView* pGrid, int nWindow);
    void OnSnapshotDone(int nResult);
    bool IsSnapshotRunning() const { return m_bSnapshotRunning; }
    int GetSnapshotVehicle() const { return m_nSnapshotVehicle; }
    int GetSnapshotChannel() const { return m_nSnapshotChannel; }
    void OnMciNotify(WPARAM code);
    int GetSoundRepeatLeft() const { return m_nSoundRepeat; }
    void RaiseVehicleEvent(int nVehicleId, int nChannel);
    void RaiseServerStateEvent(int bConnected);
    // A system event to the event pane (which keeps the record); returned to the pool when there is none.
    void RaiseSystemEvent(int nType, const QString& text, int nFlag);
    // The device tree's device list (32-byte IDNOs) for the vehicle-alarm subscription (kept for tests too).
    void SetAlarmDevices(const DeviceIdnoArray& ids);
    // A vehicle came online or went offline: the main window's online/offline linkage step (the alarm
    // module's); the hand-over is counted until then.
    void RunOnlineLinkage(int nVehicleId, bool online);
    int GetOnlineLinkageCount() const { return m_nOnlineLinkages; }
    // Whether the map window has loaded; a missing map pane counts as loaded.
    bool IsMapLoaded() const;

    // ---- alarm dispatch and linkage (KestovaDlg_Alarm.cpp)
    // WM_VEHICLE_ALARM: the kind and the posted copy (owned from here).
    void OnVehicleAlarm(int kind, std::unique_ptr<AlarmCopy> copy);
    CAlarmDispatch& GetAlarmDispatch() { return *m_pAlarmDispatch; }
    IAlarmListSink* AlarmList() override;
    void ApplyVehicleStatus(const CDevBase& device, const model::VehiAlarmRecord& record) override;
    void RefreshRunningDevice(const CDevBase& device, bool online) override;
    void ShowTalkbackRequestTip(const CDevBase& device, const model::VehiAlarmRecord& record) override;
    void DispatchToPreview(const CDevBase& device, const model::VehiAlarmRecord& record) override;
    void ShowVehicleText(const CDevBase& device, const model::VehiAlarmRecord& record) override;
    void ShowJt808Page(const model::VehiAlarmRecord& record) override;
    void OnVehicleInfoRecord(std::span<const uint8_t> block) override;
    void OpenLinkedChannel(const CVehicleBase& vehicle, const CDevBase& device, const model::VehiAlarmRecord& record,
                           int channel, const LinkageItem& item) override;
    void PlaySound(const QString& path, int count) override;
    void CloseSound() override;
    void MonitorVehicle(const CVehicleBase& vehicle) override;
    void UpdateMonitorVehicle(const CVehicleBase& vehicle) override;
    void StartLinkageRecord(int vehicleId, int channel, int seconds) override;
    void StopLinkageRecord(int vehicleId, int channel) override;
    void ShowAlarmPicture(const model::VehiAlarmRecord& record) override;
    void ShowMsgTip(const QString& text) override;

    // Callbacks registered with the libraries and the timer manager; user pointer = the window's HWND.
    static void McMsgCallback(CmdResultMsg* pMsg, void* pUser);
    static void TimerCallback(void* pUser, const QString& name, DWORD* pSpanMs);
    static void VideoIdleCallback(void* pUser);
    static void LogoutIdleCallback(void* pUser);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The frame table of the subsystems (services/ShellFrame.h), bound to this window (KestovaDlg_Frame.cpp).
    void InstallShellFrame();
    void RemoveShellFrame();
    void InstallMessageHandlers();
    void InstallAlarmHandlers();
    void StartAlarmSubscription();
    void StopAlarmSubscription();
    void PlaceOnWorkArea();
    void ShowControlResult(const CmdResultMsg& msg);
    void ShowGpsIntervalResult(const CmdResultMsg& msg);
    void FinishSnapshot();

    IKestovaHost* m_pHost = nullptr;
    std::atomic<LoginState> m_loginState{LoginState::Waiting};
    bool m_bDestroyed = false;
    bool m_bLoggedIn = false;
    bool m_bClosing = false;

    CDlgMain* m_pDlgMain = nullptr;
    CDlgAlarmPic* m_pAlarmPic = nullptr;  // a child window: goes with the main window
    CDlgPaneTrackNew* m_pPaneTrackNew = nullptr;
    CDlgRecSearch* m_pRecSearch = nullptr;
    std::array<QWidget*, kPageSlots> m_apPages{};
    int m_nPageCount = 0;
    CDlgTopTag* m_pTopTag = nullptr;
    CDlgOtherSet* m_pOtherSet = nullptr;
    CDlgBottom* m_pBottom = nullptr;
    CDlgRealBottom* m_pRealBottom = nullptr;
    std::array<CDlgPaneReport*, kReportPanes> m_apReportPanes{};
    CDlgPaneReport* m_pWshReportPane = nullptr;
    int m_nWshReportIndex = 0;

    QString m_strServer;
    int m_nPort = 0;
    QString m_strUserName;
    int m_bPreviewSoundOn = 0;
    int m_bSelectedCellFlag = 0;

    QRect m_rcLayout;
    QRect m_rcPlacement;
    QRect m_rcBorder;
    QRect m_rcBeforeFullScreen;
    bool m_bLayoutBusy = false;
    bool m_bBusy = false;

    // Snapshot: one at a time.
    CDlgDownload* m_pSnapshotWindow = nullptr;
    std::unique_ptr<CDownJob> m_pSnapshotJob;
    int m_nSnapshotVehicle = 0;
    int m_nSnapshotChannel = 0;
    bool m_bSnapshotRunning = false;
    bool m_bViewMgrOpen = false;

    std::unique_ptr<CDlgDevInfo> m_pDevInfo;
    QWidget* m_pTalkbackSetup = nullptr;  // a child of this window

    QString m_strSoundFile;
    int m_nSoundRepeat = 0;
    // The idle-exit tip is on the screen; the timer manager's repeated calls meanwhile are dropped.
    bool m_bIdleTipShown = false;
    DeviceIdnoArray m_alarmDevices;  // the devices the alarm subscription follows, given again when it starts
    std::unique_ptr<CAlarmDispatch> m_pAlarmDispatch;
    std::unique_ptr<CTalkbackRequestTips> m_pTalkbackTips;  // type 127, one modeless tip per device
    std::unique_ptr<CNoticeTips> m_pNoticeTips;             // the dispatch's notices, one modeless tip per text
    QPointer<CDlgDB> m_pJt808Host;                          // pages of unknown 808 terminals, one host at a time
    std::unique_ptr<CAlarmPictureShow> m_pAlarmPicture;     // type 130: download, then the viewer
    CSubVehi* m_pAlarmSubscription = nullptr;               // the services' subscription while it runs
    int m_nOnlineLinkages = 0;
};
