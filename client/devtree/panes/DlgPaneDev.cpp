/*
 * Runs the device tree pane: it shows the fleet registries as a tree, takes in new device lists
 * and feeds live status to the vehicles. The library's callbacks only post; InstallMessageHandlers
 * routes the messages to the methods here. A device change goes through StartDeviceDownload,
 * OnDownloadStage and BuildFleet to OnFleetBuilt and SwapBuiltFleet, which puts the new fleet into
 * g_VehicleBaseMgr and g_VMgrDevice and reloads the tree. Meanwhile m_status holds back status
 * batches, and m_nReload tells a current build from a dropped one. StartStatusChannel opens the
 * status channel; OnDestroy closes it and must run before the pane goes.
 */
#include "devtree/panes/DlgPaneDev.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <malloc.h>

#include <memory>
#include <utility>

#include "common/DlgLoading.h"
#include "common/ShellHelpers.h"
#include "controls/DGTreeCtrl.h"
#include "controls/Drawing.h"
#include "controls/ImageList.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeFill.h"
#include "devtree/DevTreeHost.h"
#include "devtree/DevTreeImageList.h"
#include "devtree/DevTreeMessages.h"
#include "devtree/DevTreeServices.h"
#include "devtree/MonitorPane.h"
#include "devtree/status/VehicleRunning.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "model/FleetReload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/VersionForKEMB.h"

CDlgPaneDev::CDlgPaneDev(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_DEV", parent),
      m_pTree(new CDGTreeCtrl(this)),
      m_counts(m_pTree),
      m_status(*this) {
    platform::ui::SetDlgCtrlID(m_pTree, kTreeId);
    // Without tracking, Qt reports mouse moves only while a button is down, and the tip is wanted
    // exactly when none is.
    m_pTree->viewport()->setMouseTracking(true);
    m_pTree->viewport()->installEventFilter(this);
    m_pTip = new QLabel(this);
    m_pTip->setObjectName(QStringLiteral("recordTip"));
    m_pTip->setStyleSheet(QStringLiteral("background:#ffffe1;border:1px solid #767676;padding:2px;"));
    // A tip, not a control: a click where it lies goes to the tree item under it.
    m_pTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pTip->hide();
    m_pTipTimer = new QTimer(this);
    // One shot: when it runs out it hides the tip, and it stays idle until it is started again.
    m_pTipTimer->setSingleShot(true);
    connect(m_pTipTimer, &QTimer::timeout, m_pTip, &QWidget::hide);
    m_pTree->installEventFilter(this);
    InitTreeAppearance();
    InstallMessageHandlers();
    // Other windows rebuild every tree too: the loading shows and the counts follow each rebuild (the check boxes
    // stay by themselves).
    g_DevCtrlMgr.RegisterTreeCtrl(m_pTree, CLanguage::Text(kRootTextId), 1, 1, this, 0,
                                  [this](bool whole) { OnTreeRebuilt(whole); });
    // Remembered so that OnDestroy takes the tree off the manager's list only if it was put there.
    m_bRegistered = true;
    CDevTreeFill::Of(m_pTree).ShowProgress(
        [this](const CDevCtrlMgr::FillProgress& progress) { ShowFillProgress(progress); });
}

// OnDestroy may have run already; it returns at once the second time.
CDlgPaneDev::~CDlgPaneDev() {
    OnDestroy();
}

// The combo box is made elsewhere and moved into this pane. Qt hides a widget when its parent
// changes, hence the show(). The null event asks resizeEvent for the layout alone.
void CDlgPaneDev::SetComboWidget(QWidget* combo) {
    m_pCombo = combo;
    if (m_pCombo != nullptr) {
        m_pCombo->setParent(this);
        m_pCombo->show();
    }
    resizeEvent(nullptr);
}

void CDlgPaneDev::InitTreeAppearance() {
    QPalette palette = m_pTree->palette();
    palette.setColor(QPalette::Base, ToQColor(g_UIManager.GetTreeCtrlBkColor()));
    if (g_VersionsMgr.IsClientBit18()) palette.setColor(QPalette::Text, Qt::white);
    m_pTree->setPalette(palette);

    // The tree is given plain pointers, so the pane keeps both image lists in members for as long
    // as the tree uses them.
    m_pImages = devtree::CreateTreeImages();
    m_pTree->SetImageList(m_pImages.get(), TVSIL_NORMAL);
    m_pStateImages = devtree::CreateCheckImages();
    m_pTree->SetImageList(m_pStateImages.get(), TVSIL_STATE);

    // The tree reports through these message numbers; the handlers for them are set in
    // InstallMessageHandlers.
    m_pTree->m_uMsgBeginDrag = WM_DEVTREE_BEGINDRAG;
    m_pTree->m_uMsgContextMenu = WM_DEVTREE_CONTEXTMENU;
    m_pTree->m_uMsgCheckChanged = WM_DEVTREE_CHECKCHANGED;
    m_pTree->m_uMsgItemClick = WM_DEVTREE_ITEMCLICK;
}

// Several messages carry a heap object in wParam. Its handler takes ownership through a
// unique_ptr, and the matching SetDiscard deletes the object when the message is not delivered. A
// new message of this sort needs both, or its object leaks.
void CDlgPaneDev::InstallMessageHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_DEVICE_CHANGE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnDeviceChange(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(WM_DEVLIST_STAGE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // A stage of a download that a later push replaced is dropped: the stage it would merge or clear is the
        // new download's.
        if (m_download.IsCurrent(CDevListDownload::GenerationOf(wParam)))
            OnDownloadStage(CDevListDownload::StageOf(wParam));
        return 0;
    });
    // lParam brings back the value m_nReload had when the build was queued; OnFleetBuilt compares
    // it with the present one.
    target->SetHandler(WM_FLEET_BUILT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnFleetBuilt(std::unique_ptr<CFleetReload>(reinterpret_cast<CFleetReload*>(wParam)),
                     static_cast<uint32_t>(lParam));
        return 0;
    });
    target->SetDiscard(WM_FLEET_BUILT, [](WPARAM wParam, LPARAM) { delete reinterpret_cast<CFleetReload*>(wParam); });
    target->SetHandler(WM_VEHI_STATUS, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnVehiStatus(std::unique_ptr<StatusBatch>(reinterpret_cast<StatusBatch*>(wParam)));
        return 0;
    });
    target->SetDiscard(WM_VEHI_STATUS, [](WPARAM wParam, LPARAM) { delete reinterpret_cast<StatusBatch*>(wParam); });
    target->SetHandler(WM_LOADER_DATA, [this](WPARAM wParam, LPARAM) -> LRESULT {
        const std::unique_ptr<const CVMgrDevice> devices(reinterpret_cast<const CVMgrDevice*>(wParam));
        if (devices) OnLoaderData(*devices);
        return 0;
    });
    target->SetDiscard(WM_LOADER_DATA, [](WPARAM wParam, LPARAM) { delete reinterpret_cast<CVMgrDevice*>(wParam); });
    target->SetHandler(WM_DEVTREE_UNUSED, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    target->SetHandler(WM_DEVTREE_BEGINDRAG, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return OnBeginDrag(reinterpret_cast<HTREEITEM>(wParam), reinterpret_cast<TreeDragData*>(lParam));
    });
    target->SetHandler(WM_DEVTREE_CHECKCHANGED, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return OnCheckChanged(reinterpret_cast<HTREEITEM>(wParam), static_cast<int>(lParam));
    });
    target->SetHandler(WM_DEVTREE_ITEMCLICK, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return OnItemClick(reinterpret_cast<HTREEITEM>(wParam), static_cast<int>(lParam));
    });
    target->SetHandler(WM_DEVCOMBO_SELVEHICLE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // An id of -1 stands for no vehicle and is ignored, here and in the next handler.
        if (static_cast<int>(wParam) != -1) SelectVehicle(static_cast<int>(wParam));
        return 0;
    });
    target->SetHandler(WM_DEVCOMBO_SELOTHER, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (const int id = static_cast<int>(wParam); id != -1) SelectOtherVehicle(id);
        return 0;
    });
    target->SetHandler(WM_DEVTREE_CONTEXTMENU, [this](WPARAM, LPARAM) -> LRESULT {
        OnContextMenu();
        return 0;
    });
    target->SetHandler(WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnMenuCommand(static_cast<int>(LOWORD(wParam)));
        return 0;
    });
    target->SetHandler(WM_DEVPANE_CLEARALARM, [this](WPARAM, LPARAM) -> LRESULT {
        SendCtrl(18, 0);
        return 0;
    });
    target->SetHandler(WM_STREAM_STATE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnStreamState(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_RECORD_ERROR, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        std::unique_ptr<LocalRecordKey> key(reinterpret_cast<LocalRecordKey*>(wParam));
        if (key) OnRecordError(key->vehicleId, key->channel, key->stream, static_cast<int>(lParam));
        return 0;
    });
    target->SetDiscard(WM_RECORD_ERROR,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<LocalRecordKey*>(wParam); });
    // One handler serves all the pane's timers, told apart by their ids.
    target->SetHandler(WM_TIMER, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (wParam == kDevTreeMapTimer) OnMapTimer();
        if (wParam == kDevTreeMonitorFillTimer) ContinueMonitorFill();
        if (wParam == kDevTreeStatusTimer) ContinueStatus();
        return 0;
    });
    // The tree's notifications: the selection follows into the other panes, a double click previews.
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from other child controls are ignored.
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kTreeId)) return 0;
        if (hdr->code == TVN_SELCHANGED) {
            // While the tree is busy, a selection change is not passed on to the other panes.
            if (!m_bTreeBusy) ApplySelection();
        } else if (hdr->code == NM_DBLCLK) {
            OnDoubleClick();
        }
        return 0;
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Life cycle

void CDlgPaneDev::StartStatusChannel() {
    if (m_bDestroyed) return;
    if (!g_LayoutMgr.IsMapEnabled()) {
        // Without the map there is no monitor list to check vehicles into.
        m_bCheckBoxes = false;
        m_pTree->SetImageList(nullptr, TVSIL_STATE);
    }
    const DevTreeServices& s = GetDevTreeServices();
    HWND self = platform::ui::HwndOf(this);
    // The callbacks receive the window handle as their user pointer, so they can post without
    // touching the pane object.
    s.devDeviceChangeCB(self, &CDlgPaneDev::DeviceChangeProc);
    // A second call keeps the open handle instead of opening another. The callback is set before
    // the channel starts, so the first batch already finds it.
    if (m_hStatus == nullptr) {
        s.vsOpenVehiStatus(&m_hStatus);
        s.vsSetStatusCB(m_hStatus, self, &CDlgPaneDev::VehiStatusProc);
        s.vsStartVSChan(m_hStatus);
    }
    // Comes after the channel is opened, because the reload ends by sending the device list to
    // m_hStatus.
    ReloadTree();
    platform::ui::MessageTargetOf(this)->SetTimer(kDevTreeMapTimer, kDevTreeMapTimerMs);
}

void CDlgPaneDev::OnDestroy() {
    if (m_bDestroyed) return;
    // Set before anything is taken down: deferred calls, late builds and DropReload below all test
    // it.
    m_bDestroyed = true;
    const DevTreeServices& s = GetDevTreeServices();
    if (m_hStatus != nullptr) {
        m_statusLists.Wait();  // no list goes to a handle closed, or to another that takes its address
        // The channel is stopped before its handle is closed, and the handle is then cleared so
        // that a deferred SendStatusDevices finds none.
        s.vsStopVSChan(m_hStatus);
        s.vsCloseVehiStatus(m_hStatus);
        m_hStatus = nullptr;
    }
    // A device change pushed after this finds no pane.
    s.devDeviceChangeCB(nullptr, nullptr);
    // With m_bDestroyed set, this releases held status without starting the status timer again.
    DropReload();
    StopDeviceDownload();
    if (m_bRegistered) {
        g_DevCtrlMgr.UnregisterCtrl(m_pTree);
        m_bRegistered = false;
    }
    platform::ui::MessageTargetOf(this)->KillTimer(kDevTreeMapTimer);
    platform::ui::MessageTargetOf(this)->KillTimer(kDevTreeMonitorFillTimer);
    platform::ui::MessageTargetOf(this)->KillTimer(kDevTreeStatusTimer);
    m_monitorFill = {};
    // The progress callback captures the pane and must not outlive it. Find is used here because
    // there may be no fill to detach from.
    if (CDevTreeFill* fill = CDevTreeFill::Find(m_pTree)) fill->ShowProgress({});
    m_held = {};
}

void CDlgPaneDev::DeviceChangeProc(int nCode, void* pUser) {
    PostMessage(static_cast<HWND>(pUser), WM_DEVICE_CHANGE, static_cast<WPARAM>(nCode), 0);
}

// The batch belongs to the message once the post succeeds, and only then is it released from the
// unique_ptr; after a failed post it is freed here. An empty result from CopyBatch posts nothing.
void CDlgPaneDev::VehiStatusProc(const void* pRecords, const unsigned char* pOnline, int nCount, void* pUser) {
    std::unique_ptr<StatusBatch> batch = CVehicleStatusUpdater::CopyBatch(pRecords, pOnline, nCount);
    if (!batch) return;
    if (PostMessage(static_cast<HWND>(pUser), WM_VEHI_STATUS, reinterpret_cast<WPARAM>(batch.get()), 0))
        batch.release();
}

// ---------------------------------------------------------------------------------------------------------------
// Device list

void CDlgPaneDev::ReloadTree() {
    // The flag covers the rebuild only and is down again before the selection is applied.
    m_bCheckQuiet = true;
    g_DevCtrlMgr.RebuildAll();  // the counts too
    m_bCheckQuiet = false;
    ApplySelection();
    SendStatusDevices();
}

bool CDlgPaneDev::IsTreeFilling() const {
    return CDevTreeFill::IsFilling(m_pTree);
}

// Two phases count as loading: rows still being inserted, and all rows present but their counts
// not yet written.
bool CDlgPaneDev::IsTreeLoading() const {
    return IsTreeFilling() || m_counts.IsRecounting();
}

// Called with whole false while the tree is still incomplete, which brings up the loading display,
// and with true once it is filled, which starts the count. The display is created at its first use
// and hidden when the count ends.
void CDlgPaneDev::OnTreeRebuilt(bool whole) {
    if (m_bDestroyed) return;
    if (!whole) {
        if (m_pLoading == nullptr) m_pLoading = new CDlgLoading(this);
        m_pLoading->ShowLoading(m_pTree);
        return;
    }
    // The counts of a fleet's tree come in slices too: the loading shows until they are written.
    m_counts.StartRecount([this] {
        if (m_pLoading != nullptr) m_pLoading->HideLoading();
    });
    // m_held is emptied before the held selection runs, so anything that this call holds anew is
    // kept for the next rebuild.
    HeldActions held = std::exchange(m_held, {});
    if (held.selection) held.selection();
}

// Writes the progress into the root item as its usual text followed by brackets, with 500 of 2000
// inserted passed as the two numbers. Without a total or a root there is nothing to write.
void CDlgPaneDev::ShowFillProgress(const CDevCtrlMgr::FillProgress& progress) {
    const HTREEITEM root = m_pTree->GetRootItem();
    if (progress.total == 0 || root == nullptr) return;
    const QString text = FillPlaces(CLanguage::Text(kTextTreeLoading),
                                    {QString::number(progress.inserted), QString::number(progress.total)});
    m_pTree->SetItemText(root, QStringLiteral("%1(%2)").arg(CLanguage::Text(kRootTextId), text));
}

void CDlgPaneDev::SendStatusDevices() {
    // The channels copy a fleet's list (12.8 MB for the status and 14.4 MB for the alarms at 400,000 devices, fresh
    // memory): each takes the registry's list on an event-loop turn of its own, not in the turn that rebuilt the tree
    // (at login, the one that makes the main window), and the library's copy is made beside the UI thread.
    QTimer::singleShot(0, this, [this] {
        // Tested when the turn comes, not when it was queued: the pane may have been destroyed in
        // between.
        if (m_bDestroyed || m_hStatus == nullptr) return;
        // The task owns what it needs: handle and list are captured by value, so the list lives
        // until the library call returns. OnDestroy waits for these tasks before it closes the
        // handle.
        m_statusLists.Add(
            [set = GetDevTreeServices().vsSetStatusDevice, handle = m_hStatus, ids = g_VMgrDevice.GetIdnoArray()] {
                // The library takes the list as rows of 32 characters, one for each device; an
                // empty list is passed as a null pointer with count 0.
                const auto* array = reinterpret_cast<const char(*)[32]>(ids->data());
                set(handle, ids->empty() ? nullptr : array, static_cast<int>(ids->size()));
            });
    });
    QTimer::singleShot(0, this, [this] {
        if (m_bDestroyed) return;
        if (const auto& alarmDevices = GetDevTreeHost().alarmDevices) alarmDevices(g_VMgrDevice.GetIdnoArray());
    });
}

// For use after the registries have changed. The tree comes first; then the preview cells and the
// monitor list, where present, are brought in line with the fleet that is there now.
void CDlgPaneDev::ReloadDevices() {
    ReloadTree();
    const DevTreeHost& host = GetDevTreeHost();
    if (host.refreshPreviewCells) host.refreshPreviewCells();
    if (IMonitorPane* events = HostMonitorPane()) events->RemoveVanishedVehicles();
    MonitorOnlineVehicles();
}

void CDlgPaneDev::UpdateTreeCounts() {
    m_counts.Recount();
}

void CDlgPaneDev::UpdateTreeCounts(const std::vector<int>& vehicleIds) {
    // A tree still filling is counted whole at its end.
    if (!IsTreeFilling()) m_counts.Update(vehicleIds);
}

// The change code is not used: each change starts a download of the whole list.
void CDlgPaneDev::OnDeviceChange(int) {
    StartDeviceDownload();
    if (const auto& changed = GetDevTreeHost().deviceListChanged) changed();
}

int CDlgPaneDev::StartDeviceDownload() {
    // A reload's build under way stays until this download's fleet is taken (OnDownloadStage).
    StopDeviceDownload();
    const int started = m_download.Start(platform::ui::HwndOf(this), g_VersionForKEMB.IsEnabled() != 0);
    // StopDeviceDownload has closed g_VehicleRunning, so it is subscribed again once the download
    // is under way.
    if (started != 0) ResubscribeRunning();
    return started;
}

void CDlgPaneDev::StopDeviceDownload() {
    m_download.Stop();
    g_VehicleRunning.Close();
}

void CDlgPaneDev::OnDownloadStage(int stage) {
    // Stage 3 is the only one that yields a fleet; the rest are treated as a failed download.
    if (stage != 3) {
        // A failed download leaves the registries and the trees as they were.
        m_download.ClearStaged();
        ResubscribeRunning();
        return;
    }
    // A build from an earlier download is given up before its successor is taken. It also releases
    // the status hold, so Hold must come after it.
    DropReload();
    std::shared_ptr<CFleetDownload> fleet = m_download.TakeFleet();
    if (g_VersionForKEMB.IsEnabled()) fleet->MutableGroups().clear();
    // No batch begins on the fleet being replaced: the queued ones wait for the next.
    m_status.Hold();
    // A new flag for each reload. The dropped build still shares the old one, which stays set, so
    // stopping that build cannot stop this one.
    m_reloadStop = std::make_shared<std::atomic<bool>>(false);
    BuildFleet(std::make_unique<CFleetReload>(std::move(fleet)));
}

// The build runs as a task on m_reloads. The shared_ptr around the unique_ptr makes the task
// copyable while the reload keeps a single owner. Stop flag, window and number are captured when
// the task is queued, so a later DropReload does not change the number it reports.
void CDlgPaneDev::BuildFleet(std::unique_ptr<CFleetReload> reload) {
    auto box = std::make_shared<std::unique_ptr<CFleetReload>>(std::move(reload));
    m_reloads.Add([box, stop = m_reloadStop, self = platform::ui::HwndOf(this), number = m_nReload] {
        std::unique_ptr<CFleetReload> built = std::move(*box);
        // The flag is tested once more after the build, since a drop may come just as it finishes.
        if (built->Build(g_VehicleBaseMgr, g_VMgrDevice, [&stop] { return stop->load(); }) && !stop->load()) {
            // Ownership is given up before the post, because the window may take the object, and
            // even free it, before PostMessage returns. After a failed post the pointer is taken
            // back and freed below.
            CFleetReload* posted = built.release();
            if (PostMessage(self, WM_FLEET_BUILT, reinterpret_cast<WPARAM>(posted), static_cast<LPARAM>(number)))
                return;
            built.reset(posted);
        }
        // Dropped: what it held goes here.
        built.reset();
        malloc_trim(0);
    });
}

// Freeing a whole fleet takes time, so it is queued on m_reloads and the caller goes on. A null
// reload is ignored, which lets callers pass m_builtFleet unchecked.
void CDlgPaneDev::FreeBeside(std::unique_ptr<CFleetReload> reload) {
    if (!reload) return;
    auto box = std::make_shared<std::unique_ptr<CFleetReload>>(std::move(reload));
    m_reloads.Add([box] {
        box->reset();
        // A fleet's worth of small blocks went: the allocator gives the pages back rather than keep them for the next.
        malloc_trim(0);
    });
}

void CDlgPaneDev::OnFleetBuilt(std::unique_ptr<CFleetReload> reload, uint32_t number) {
    // A build queued as number 4 and dropped since arrives when m_nReload is 5 and is freed
    // unused.
    if (number != m_nReload || m_bDestroyed) {
        FreeBeside(std::move(reload));
        return;
    }
    m_builtFleet = std::move(reload);
    SwapBuiltFleet();
}

// Called when a build arrives and again from the status work, so it must bear being called with
// nothing to do.
void CDlgPaneDev::SwapBuiltFleet() {
    // A batch begun on the fleet as it stands ends on it first (ContinueStatus comes back here).
    if (!m_builtFleet || m_status.IsMidBatch()) return;
    // The renewed build keeps m_nReload and m_reloadStop, so DropReload can still stop it.
    if (!m_builtFleet->SwapInto(g_VehicleBaseMgr, g_VMgrDevice)) {
        // The registries took another fleet meanwhile: the reload is built again over it.
        BuildFleet(std::move(m_builtFleet));
        return;
    }
    // This leaves m_builtFleet null, so a later call does not swap a second time.
    FreeBeside(std::move(m_builtFleet));
    m_reloadStop.reset();
    // Status is released only after the swap, and the waiting batches continue at the very end,
    // when maps and tree already show the new fleet.
    m_status.Release();
    g_VersionForKEMB.RefreshVehicleMaps();
    ReloadDevices();
    ContinueStatus();
}

// Gives up a reload at whatever point it stands: the raised number disowns a result already
// posted, the flag stops a running build, and a fleet waiting for its swap is freed.
void CDlgPaneDev::DropReload() {
    ++m_nReload;
    if (m_reloadStop) m_reloadStop->store(true);
    m_reloadStop.reset();
    FreeBeside(std::move(m_builtFleet));
    if (!m_status.IsHeld()) return;
    m_status.Release();
    // Continued through a timer rather than by a direct call, because the caller is not finished:
    // OnDownloadStage goes on to hold the status again.
    if (!m_bDestroyed && m_status.CanContinue()) platform::ui::MessageTargetOf(this)->SetTimer(kDevTreeStatusTimer, 0);
}

// Merges the devices into the registry directly, without the build and swap that a download goes
// through.
void CDlgPaneDev::OnLoaderData(const CVMgrDevice& devices) {
    g_VMgrDevice.MergeFrom(devices);
    ReloadDevices();
}

// ---------------------------------------------------------------------------------------------------------------
// Painting and layout

void CDlgPaneDev::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneDev(platform::ui::HwndOf(this), dc.GetSafeHdc());
}

void CDlgPaneDev::resizeEvent(QResizeEvent* event) {
    // SetComboWidget passes a null event to get the layout alone.
    if (event != nullptr) CShellPane::resizeEvent(event);
    const int cx = width();
    const int cy = height();
    m_nComboTop = 1;
    m_nComboWidth = cx - 1;
    if (g_VersionsMgr.IsClientBit12() || g_VersionsMgr.IsClientBit18()) {
        // In this layout the combo box leaves 30 on the left and 60 on the right: a pane 300 wide
        // gives it 210. The lower bound of 0 keeps a very narrow pane from producing a negative
        // width.
        if (m_pCombo != nullptr) m_pCombo->setGeometry(30, 1, std::max(0, cx - 90), 20);
        m_pTree->setGeometry(0, 31, cx, std::max(0, cy - 31));
    } else {
        if (m_pCombo != nullptr) m_pCombo->setGeometry(0, 1, std::max(0, cx - 1), 20);
        m_pTree->setGeometry(0, 21, cx, std::max(0, cy - 21));
    }
    // A visible loading display is laid over the tree again, since the tree has just moved.
    if (m_pLoading != nullptr && m_pLoading->isVisible()) m_pLoading->ShowLoading(m_pTree);
}

void CDlgPaneDev::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter never close the pane.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event stops Qt from passing the key on to the parent widget.
        event->accept();
        return;
    }
    CShellPane::keyPressEvent(event);
}

bool CDlgPaneDev::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree->viewport() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // No tip while a button is down, so a drag is not disturbed. The position is relative to
        // the viewport, not to the pane.
        if (move->buttons() == Qt::NoButton) ShowRecordTip(move->position().toPoint());
    }
    return CShellPane::eventFilter(watched, event);
}

// Forgets the login together with the flag for keeping it; SetDevLogin stores a new login but
// leaves that flag as it is.
void CDlgPaneDev::ClearDevLogin() {
    m_bKeepDevLogin = 0;
    m_strDevUser.clear();
    m_strDevPassword.clear();
}

void CDlgPaneDev::SetDevLogin(const QString& user, const QString& password) {
    m_strDevUser = user;
    m_strDevPassword = password;
}
