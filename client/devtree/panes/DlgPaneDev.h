#pragma once

// The device tree pane (template 167, in the navigation pane): the operator's fleet as a tree of one root,
// the company and fleet groups, the vehicles and their video channels, filled and kept in step by the
// adapter manager (CDevCtrlMgr). The pane owns the tree's look, and the live feeds that keep the model
// current while the client runs: the device-change push with the device-list download that follows it, the
// vehicle-status channel (online state, CVehicleStatusUpdater) and the hand-over of the online vehicles to the
// monitor list once the map has loaded (timer 255).
//
// Files: DlgPaneDev.cpp (life cycle, device list, counts), DlgPaneDev_Status.cpp (status batches, online
// transitions, the map hand-over), DlgPaneDev_Tree.cpp (selection, check boxes, drags, preview, state
// messages), DlgPaneDev_Menu.cpp (context menu, commands, device controls, JT/T 808). Library callbacks
// only post to the pane's HWND; everything else runs on the UI thread.

#include "common/ShellPane.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/CommCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevLoginKeeper.h"
#include "devtree/GroupCounts.h"
#include "devtree/status/DevListDownload.h"
#include "devtree/status/VehicleStatusUpdater.h"
#include "foundation/CallsInOrder.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"

class CDGTreeCtrl;
class CDevBase;
class CFleetReload;
class CDlgLoading;
class CImageList;
class CVehicleBase;
class CVMgrDevice;
class QLabel;
class QMenu;
class QTimer;
struct TreeDragData;

class CDlgPaneDev : public CShellPane, public IDevLoginKeeper, private IVehicleStatusSink {
    Q_OBJECT
public:
    static constexpr int kDialogId = 167;
    static constexpr int kTreeId = 1001;
    static constexpr int kComboTemplate = 394;
    static constexpr int kRootTextId = 11003;
    // After the root's text while the tree fills: how many of the vehicles are in.
    static constexpr int kTextTreeLoading = 11005;
    // Live video from the tree (drags, previews, the stream entries).
    static constexpr int kPreviewPrivilege = 621;
    // The skin's device set-up page (bit 18): the tree picks devices there and offers no menus.
    static constexpr int kSkinSetupPage = 6;

    explicit CDlgPaneDev(QWidget* parent);
    ~CDlgPaneDev() override;

    CDGTreeCtrl* GetTree() const { return m_pTree; }
    // The slot of the device selector combo above the tree (the combo is made by whoever owns it).
    void SetComboWidget(QWidget* combo);
    QWidget* GetComboWidget() const { return m_pCombo; }
    bool HasCheckBoxes() const { return m_bCheckBoxes; }

    // ---- life cycle
    // After login: the device-change push, the status channel, the tree, the map hand-over timer.
    void StartStatusChannel();
    bool IsStatusChannelStarted() const { return m_hStatus != nullptr; }
    // Closes the feeds and unregisters the tree; runs once (the destructor runs it too).
    void OnDestroy();

    // ---- device list
    // Refills every registered tree and list, re-applies the selection, rewrites the counts and hands the
    // device list to the status channel and the alarm subscription. The trees fill in slices; this one shows the
    // loading over it meanwhile, and what reads it (a box clicked, a vehicle selected or ticked, the monitor fill)
    // waits for its end.
    void ReloadTree();
    // Whether the tree's vehicles are still coming in slices.
    bool IsTreeFilling() const;
    // The same, or their counts are still being taken (the loading shows over the tree meanwhile).
    bool IsTreeLoading() const;
    // ReloadTree, then the preview cells, the monitor list's vanished vehicles and the monitor fill.
    void ReloadDevices();
    // Rewrites "(online/total)" after the root's and every group's name.
    void UpdateTreeCounts();
    // The same after the vehicles (ids) changed: only the groups whose counts moved.
    void UpdateTreeCounts(const std::vector<int>& vehicleIds);
    void OnDeviceChange(int code);
    int StartDeviceDownload();
    void StopDeviceDownload();
    bool IsDownloading() const { return m_download.IsDownloading(); }
    // A finished download's fleet is built beside the UI thread while the status batches wait at their gate, then
    // swapped in whole and the trees, the monitor list, the preview cells and the channels' device lists follow it
    // (ReloadDevices). A newer download drops the build under way once its own fleet is taken, not at its push: should
    // it fail, the earlier fleet still lands.
    void OnDownloadStage(int stage);
    // A reload's fleet is built (or dropped), swapped in or waiting for a status batch begun before it to end.
    bool IsReloading() const { return m_status.IsHeld(); }
    // The loader's device registry of a reload while logged in (valid during the call).
    void OnLoaderData(const CVMgrDevice& devices);

    // ---- vehicles
    void UpdateVehicleItems(const CVehicleBase& vehicle, int changeFlag, int keepOrder);
    // By id (the main window's channel timers); nothing for an unknown vehicle.
    void UpdateVehicleItems(int nVehicleId);
    int RefreshVehicleItem(const CVehicleBase& vehicle);
    // The monitor list's refresh: the changed vehicles' images, each level re-sorted at most once.
    void UpdateVehicles(const std::set<int>& vehicleIds);
    void UpdateVehicleTexts(const std::set<int>& vehicleIds);
    // New vehicle information: the item takes the new name, the channel items the new names and count.
    void MoveVehicleItem(const CVehicleBase& oldVehicle, const CVehicleBase& newVehicle);

    // ---- live status
    // Applies the batch after those still being applied, in slices of kMonitorSliceMs (the fill's clock) with
    // the other events run between them. The vehicles whose state changed are followed together, a follow at a time
    // and in slices of its own that go ahead of the batches': the tree's counts, the check and monitor row of each
    // vehicle that came online, then every tree's items (each level re-sorted once). A follow starts when a batch's
    // states are through (before its events and positions), and meanwhile kTreeFollowMs after the last one, or
    // kTreeFollowShare times the work it took when that is longer, so following a large fleet's change takes a bounded
    // share of the UI thread. A batch's model part (its online values and records, for which the fleet counts wait)
    // goes ahead of both. While the slices run back to back, each lasts as long as the rest of the event loop took
    // since the last, from kMonitorSliceMs to kStatusSliceMaxMs.
    void OnVehiStatus(std::unique_ptr<StatusBatch> batch);
    // An online or offline record: applied at once, or after the batches still in slices (it came after them) or held
    // by a reload.
    void ApplyVehicleStatus(const model::VehiAlarmRecord& record);
    // Whether batches or records are still being applied in slices, or the trees still follow them.
    bool IsApplyingStatus() const {
        return m_status.HasQueued() || m_follow.active || !m_batchVehicles.empty() || !m_batchOnline.empty();
    }
    // Checks the online vehicles in the tree and lists them in the monitor list (in IDNO order), then subscribes
    // their running data. The rows come in slices of kMonitorSliceMs with the other events run between them,
    // and for kMonitorFillMs of that work at most; the running data's set follows in slices of its own (not
    // capped); IsMonitorPlaced once the fill is through. A further call starts the fill afresh. While the tree
    // fills (whoever refills it), the listing waits for it to be whole.
    void MonitorOnlineVehicles();
    bool IsMonitorPlaced() const { return m_bMonitorPlaced; }
    bool IsMonitorFilling() const { return m_monitorFill.Left(); }
    void OnMapTimer();
    static constexpr int kMonitorSliceMs = 20;
    static constexpr int kMonitorFillMs = 3000;
    static constexpr int kTreeFollowMs = 500;
    static constexpr int kTreeFollowShare = 4;
    static constexpr int kStatusSliceMaxMs = 40;
    // The clock the fill's slices are measured by (tests pass their own).
    using FillClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetMonitorFillClock(FillClock clock) { m_fillClock = std::move(clock); }

    // ---- tree interactions
    void ApplySelection();
    void SelectVehicle(int nVehicleId);
    void FocusVehicle(int nVehicleId);
    // Checks or unchecks an item (with propagation) without the pane's own check handling.
    void SetItemCheck(HTREEITEM item, bool checked, bool propagate);
    LRESULT OnBeginDrag(HTREEITEM item, TreeDragData* drag);
    LRESULT OnCheckChanged(HTREEITEM item, int state);
    LRESULT OnItemClick(HTREEITEM item, int onCheckBox);
    void OnDoubleClick();
    void OpenPreview(int nStream);
    void OpenChannelVideo(int nVehicleId, int nChannel, int nStream);
    void OnStreamState(int nVehicleId, int changeFlag);
    void OnRecordError(int nVehicleId, int nChannel, int nStream, int code);
    void ShowRecordTip(QPoint point);

    // ---- device login kept for the device message windows
    int GetKeepDevLogin() const override { return m_bKeepDevLogin; }
    void SetKeepDevLogin(int value) override { m_bKeepDevLogin = value; }
    void ClearDevLogin() override;
    void SetDevLogin(const QString& user, const QString& password) override;
    QString GetDevLoginUser() const override { return m_strDevUser; }
    QString GetDevLoginPassword() const override { return m_strDevPassword; }

    // ---- context menu and commands
    // The vehicle of the selected vehicle item, or of the parent of a selected channel item (then its channel
    // index in *channel, else -1); null otherwise.
    std::shared_ptr<CVehicleBase> GetSelectedVehicle(int* channel) const;
    // The id of the selected group item when the group is known, else -1.
    int GetSelectedGroupId() const;
    // Builds the menu of the selected item; the number of entries inserted (0: no menu).
    int BuildContextMenu(QMenu* menu);
    void OnContextMenu();
    void BuildVehicleMenu(QMenu* menu, int& pos, const CVehicleBase& vehicle);
    void BuildChannelMenu(QMenu* menu, int& pos, const CVehicleBase& vehicle, int channel);
    void BuildGroupMenu(QMenu* menu, int& pos, int groupId);
    void BuildRootMenu(QMenu* menu, int& pos);
    void Build808Menu(QMenu* menu, int& pos, const CVehicleBase& vehicle, const CDevBase& device);
    // Runs a command of the menu on the current selection; false for an id the tree does not handle.
    bool OnMenuCommand(int id);
    // Asks the operator's password for the control and sends it to the selected vehicle.
    void SendCtrl(int code, int parameter);
    // The same for a vehicle named by the caller (the map's vehicle menu), whatever the tree selects.
    void SendCtrlToVehicle(const CVehicleBase& vehicle, int code, int parameter, int channel = -1);
    // The clear-alarm control for a vehicle of the event pane (the last control code stays).
    void ClearAlarmWithPassword(const CVehicleBase* vehicle);
    void RollCall();
    // The bus line of the group on the map (its window handle): drawn, or shown when it is drawn already; a line
    // whose stations have not loaded is refused with a message. Nothing for a group without a line.
    void ShowGroupLine(int groupId, HWND map);
    // The 32-bit control value: the code in the low half, its parameter (or the channel) in the high half.
    static int ControlValue(int code, int parameter, int channel);

    // Whether the last control the tree sent was the clear-alarm control (code 18).
    bool LastCtrlWasClearAlarm() const { return m_nLastCtrlCode == 18; }
    int GetLastCtrlCode() const { return m_nLastCtrlCode; }
    void SetLastCtrlCode(int code) { m_nLastCtrlCode = code; }

    // Library callbacks: user pointer = the pane's HWND. They only post.
    static void DeviceChangeProc(int nCode, void* pUser);
    static void VehiStatusProc(const void* pRecords, const unsigned char* pOnline, int nCount, void* pUser);

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A rebuild of the tree started (whole false: its vehicles come in slices) or is through.
    void OnTreeRebuilt(bool whole);
    // How far the fill is, in the root's text.
    void ShowFillProgress(const CDevCtrlMgr::FillProgress& progress);
    // The combo's other choice: the vehicle ticked and selected.
    void SelectOtherVehicle(int nVehicleId);
    void InitTreeAppearance();
    void InstallMessageHandlers();
    void SendStatusDevices();
    // One slice of the monitor fill; the last one subscribes the running data.
    void ContinueMonitorFill();
    // A download closes the running data's subscription: when it brings no fleet, the fleet kept subscribes again,
    // in the monitor fill's slices (a fill still listing does it at its end).
    void ResubscribeRunning();
    // The next slice of the queued status batches and records, or of the trees' follow.
    void ContinueStatus();
    // The time of a status slice beginning at start (see OnVehiStatus).
    std::chrono::steady_clock::duration StatusSlice(std::chrono::steady_clock::time_point start) const;
    // The vehicles collected while batching become the next follow; ContinueTreeFollow runs it until sliceUp says so
    // and answers whether it is through; EndTreeFollow notes when (the fill's clock) and what it took.
    void BeginTreeFollow();
    bool ContinueTreeFollow(const std::function<bool()>& sliceUp);
    void EndTreeFollow(std::chrono::steady_clock::time_point now);
    // The channels whose item took a new name.
    std::vector<int> RenameChannelItems(HTREEITEM vehicleItem, const CVehicleBase& vehicle, bool evenGps);
    // The polling groups follow the vehicle's new channels: members of channels gone leave their groups and
    // polling cells; when any group held a changed channel the polling cells and the group pane refresh.
    void FollowChannelGroups(int nVehicleId, int nChannelCount, const std::vector<int>& renamedChannels);
    HTREEITEM SelectedVehicleItem(int* channel) const;
    static bool OnSkinSetupPage();
    void AddVoiceItems(QMenu* menu, int& pos, const CDevBase& device, int channel);
    void AddRecordItems(QMenu* menu, int& pos, const CVehicleBase& vehicle, const CDevBase& device, int channel);
    void AddDeviceItems(QMenu* menu, int& pos, const CDevBase& device);
    void OpenRecordFolder(int nVehicleId, int nChannel);
    // OpenChannelVideo once the privilege is known.
    void OpenChannelStream(int nVehicleId, int nChannel, int nStream);
    // Runs the password prompt; false when it was cancelled.
    bool AskControlPassword(int code, int parameter, int vehicleId, QString& password);

    // IVehicleStatusSink
    void AddEventRecord(const model::VehiAlarmRecord& record) override;
    void RunOnlineLinkage(const CVehicleBase& vehicle, bool online) override;
    void UpdateMonitorVehicle(const CVehicleBase& vehicle) override;
    void RefreshVehicle(const CVehicleBase& vehicle) override;
    void MonitorOnlineVehicle(const CVehicleBase& vehicle) override;
    void StatesTaken() override { m_bStatesTaken = true; }

    CDGTreeCtrl* m_pTree = nullptr;
    QWidget* m_pCombo = nullptr;
    QLabel* m_pTip = nullptr;
    QTimer* m_pTipTimer = nullptr;
    std::unique_ptr<CImageList> m_pImages;
    std::unique_ptr<CImageList> m_pStateImages;
    CGroupCounts m_counts;
    CVehicleStatusUpdater m_status;
    CDevListDownload m_download;
    void* m_hStatus = nullptr;
    CCallsInOrder m_statusLists;  // the status channel's device lists to the library, waited for before it closes
    // The reload's fleet built, or waiting to be swapped in until the status batch begun before it is through.
    void OnFleetBuilt(std::unique_ptr<CFleetReload> reload, uint32_t number);
    void SwapBuiltFleet();
    void DropReload();
    // Builds the reload's fleet on m_reloads and posts it back numbered, unless dropped meanwhile.
    void BuildFleet(std::unique_ptr<CFleetReload> reload);
    // Frees what a reload held on m_reloads, and gives its memory back.
    void FreeBeside(std::unique_ptr<CFleetReload> reload);
    std::unique_ptr<CFleetReload> m_builtFleet;
    uint32_t m_nReload = 0;                           // the reload under way; one more at each start or drop
    std::shared_ptr<std::atomic<bool>> m_reloadStop;  // the build under way asks it
    bool m_bDestroyed = false;
    bool m_bRegistered = false;
    bool m_bCheckBoxes = true;
    bool m_bTreeBusy = false;
    bool m_bCheckQuiet = false;
    bool m_bMonitorPlaced = false;
    // What was asked of the tree while it filled, done once it is whole (the boxes ticked and clicked meanwhile are the
    // tree's fill's, the monitor fill waits for it by itself).
    struct HeldActions {
        std::function<void()> selection;  // the last selection asked for
    };
    HeldActions m_held;
    CDlgLoading* m_pLoading = nullptr;
    struct MonitorFill {
        SharedVehicleList vehicles;     // the registry's, in IDNO order; none when the list is not filled
        bool mapVehicleOnline = false;  // one was found: the walk lists the online vehicles from the first
        size_t next = 0;
        std::chrono::steady_clock::duration spent{};
        bool waiting = false;  // for the tree's fill, to go on once the tree is whole
        // Once the listing is through: the registry's devices (id order) that the running data's set is brought to.
        SharedDeviceList devices;
        size_t nextDevice = 0;
        bool IsListing() const { return vehicles && next < vehicles->size(); }
        bool Left() const { return IsListing() || devices; }
    };
    MonitorFill m_monitorFill;
    FillClock m_fillClock = [] { return std::chrono::steady_clock::now(); };
    // While status batches are applied, the vehicles whose state changed are collected and followed together.
    bool m_bBatching = false;
    bool m_bStatesTaken = false;       // a batch's states are through: its follow does not wait for the next turn
    std::vector<int> m_batchVehicles;  // refreshed
    std::vector<int> m_batchOnline;    // came online: checked and listed
    struct TreeFollow {
        bool active = false;
        std::vector<int> vehicleIds;
        size_t nextCount = 0;
        std::vector<int> online;
        size_t nextOnline = 0;
        std::shared_ptr<CDevCtrlMgr::VehiclesUpdate> items;
        std::chrono::steady_clock::duration worked{};  // the time its slices took so far
    };
    TreeFollow m_follow;
    // The fill's clock when the last status slice ended (none: idle).
    std::chrono::steady_clock::time_point m_statusSliceEnd{};
    std::chrono::steady_clock::time_point m_treeFollowed{};  // the fill's clock when the last follow ended
    std::chrono::steady_clock::duration m_lastFollowWork{};
    int m_bKeepDevLogin = 0;
    QString m_strDevUser;
    QString m_strDevPassword;
    int m_nComboTop = 1;
    int m_nComboWidth = 0;
    int m_nLastCtrlCode = 0;
    // Whether the channel's main stream / sub-stream was shown when its menu was built.
    bool m_bMainStreamShown = false;
    bool m_bSubStreamShown = false;
    // The reloads' builds and frees, one at a time. Last: it ends first, while what its calls post to still is.
    CCallsInOrder m_reloads;
};
