// The device tree pane: live vehicle status, online transitions and the hand-over to the monitor list.

#include "devtree/panes/DlgPaneDev.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeFill.h"
#include "devtree/DevTreeHost.h"
#include "devtree/DevTreeMessages.h"
#include "devtree/MonitorPane.h"
#include "devtree/status/VehicleRunning.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Time.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {
constexpr uint32_t kMapTypes = 0x111;  // device types 1, 2 and 3
}  // namespace

void CDlgPaneDev::OnVehiStatus(std::unique_ptr<StatusBatch> batch) {
    if (!batch) return;
    m_status.Queue(std::move(batch));
    ContinueStatus();
}

void CDlgPaneDev::ContinueStatus() {
    platform::ui::MessageTargetOf(this)->KillTimer(kDevTreeStatusTimer);
    const auto start = m_fillClock();
    const auto slice = StatusSlice(start);
    auto now = start;  // the clock's last reading
    const auto sliceUp = [this, start, slice, &now] {
        now = m_fillClock();
        return now - start >= slice;
    };
    // The first batch's model part (its online values and records, for which the fleet counts wait) goes first.
    if (m_status.IsTakingModel()) {
        m_bBatching = true;
        m_status.ContinueModel(sliceUp);
        m_bBatching = false;
    }
    // The vehicles that change are followed together (a large fleet's levels take long to sort, whatever changed):
    // once a batch's states are through, and meanwhile when the last follow is far enough behind. What the operator
    // sees of the states goes ahead of the rest of the batches: a follow under way takes the slice first.
    for (;;) {
        if (m_follow.active) {
            const auto from = now;
            const bool through = ContinueTreeFollow(sliceUp);
            m_follow.worked += now - from;
            if (!through) break;
            EndTreeFollow(now);
        } else {
            bool through = true;
            if (m_status.CanContinue()) {
                m_bBatching = true;
                through = m_status.Continue(sliceUp);
                m_bBatching = false;
            }
            if (m_batchVehicles.empty() && m_batchOnline.empty()) {
                m_bStatesTaken = false;
                break;
            }
            const auto sinceFollow = now - m_treeFollowed;
            if (!through && !m_bStatesTaken &&
                (sinceFollow < std::chrono::milliseconds(kTreeFollowMs) ||
                 sinceFollow < kTreeFollowShare * m_lastFollowWork))
                break;
            BeginTreeFollow();
            // Not through: the slice is up, and the follow has the next one.
            if (!through) break;
        }
        if (sliceUp()) break;
    }
    // A reload's fleet waits for the batch begun before it; the batches after it wait for the fleet.
    if (m_builtFleet && !m_status.IsMidBatch()) SwapBuiltFleet();
    const bool more = m_status.CanContinue() || m_follow.active || !m_batchVehicles.empty() || !m_batchOnline.empty();
    // Unknown until the slices run back to back.
    m_statusSliceEnd = more ? now : std::chrono::steady_clock::time_point{};
    if (more) platform::ui::MessageTargetOf(this)->SetTimer(kDevTreeStatusTimer, 0);
}

std::chrono::steady_clock::duration CDlgPaneDev::StatusSlice(std::chrono::steady_clock::time_point start) const {
    // As long as the rest of the event loop took since the last slice, within kMonitorSliceMs and kStatusSliceMaxMs:
    // however much the operator keeps running, the batches have about half of the UI thread.
    const auto rest = m_statusSliceEnd == std::chrono::steady_clock::time_point{}
                          ? std::chrono::steady_clock::duration{}
                          : start - m_statusSliceEnd;
    return std::clamp<std::chrono::steady_clock::duration>(rest, std::chrono::milliseconds(kMonitorSliceMs),
                                                           std::chrono::milliseconds(kStatusSliceMaxMs));
}

void CDlgPaneDev::BeginTreeFollow() {
    m_bStatesTaken = false;
    m_follow = {};
    m_follow.active = true;
    m_follow.vehicleIds = std::move(m_batchVehicles);
    m_follow.online = std::move(m_batchOnline);
    m_follow.items = g_DevCtrlMgr.BeginUpdateVehicles(m_follow.vehicleIds);
    m_batchVehicles.clear();
    m_batchOnline.clear();
}

bool CDlgPaneDev::ContinueTreeFollow(const std::function<bool()>& sliceUp) {
    TreeFollow& follow = m_follow;
    m_bTreeBusy = true;
    // The counts first, then what came online (its check and monitor row), then the items' images and order.
    // A tree still filling is counted whole at its end.
    bool through = true;
    if (IsTreeFilling())
        follow.nextCount = follow.vehicleIds.size();
    else
        through = m_counts.Update(follow.vehicleIds, follow.nextCount, sliceUp);
    if (through && follow.nextOnline < follow.online.size()) {
        std::vector<int> ticks;
        std::vector<std::shared_ptr<CVehicleBase>> vehicles;
        while (follow.nextOnline < follow.online.size()) {
            if (auto vehicle = g_VehicleBaseMgr.FindVehicleById(follow.online[follow.nextOnline])) {
                ticks.push_back(vehicle->GetId());
                vehicles.push_back(std::move(vehicle));
            }
            if (++follow.nextOnline % CDevCtrlMgr::kVehiclesPerSliceAsk == 0 && sliceUp()) break;
        }
        // A tree still filling keeps the ticks for the items still to come and for the boxes it gives back.
        CDevTreeFill::Of(m_pTree).Tick(ticks);
        if (IMonitorPane* events = HostMonitorPane(); events != nullptr && !vehicles.empty())
            events->AddMonitorVehicles(vehicles);
        through = follow.nextOnline == follow.online.size();
    }
    if (through) through = g_DevCtrlMgr.ContinueUpdateVehicles(*follow.items, sliceUp);
    m_bTreeBusy = false;
    return through;
}

void CDlgPaneDev::EndTreeFollow(std::chrono::steady_clock::time_point now) {
    m_lastFollowWork = m_follow.worked;
    m_treeFollowed = now;
    m_follow = {};
}

void CDlgPaneDev::ApplyVehicleStatus(const model::VehiAlarmRecord& record) {
    // A batch still in slices came before this record: the record waits behind it (the slices' timer runs), so it
    // has the last word without the rest of a large fleet's batch in one go.
    if (m_status.HasQueued() || m_status.IsHeld()) {
        m_status.QueueRecord(record);
        return;
    }
    m_status.ApplyVehicleStatus(record);
}

void CDlgPaneDev::AddEventRecord(const model::VehiAlarmRecord& record) {
    if (IMonitorPane* events = HostMonitorPane()) events->AddEventRecord(record);
}

void CDlgPaneDev::RunOnlineLinkage(const CVehicleBase& vehicle, bool online) {
    if (const auto& linkage = GetDevTreeHost().onlineLinkage) linkage(vehicle.GetId(), online);
}

void CDlgPaneDev::UpdateMonitorVehicle(const CVehicleBase& vehicle) {
    if (IMonitorPane* events = HostMonitorPane()) events->UpdateMonitorVehicle(vehicle);
}

void CDlgPaneDev::RefreshVehicle(const CVehicleBase& vehicle) {
    if (m_bBatching) {
        m_batchVehicles.push_back(vehicle.GetId());
        return;
    }
    UpdateVehicleItems(vehicle, 0, 0);
}

void CDlgPaneDev::MonitorOnlineVehicle(const CVehicleBase& vehicle) {
    if (!m_bCheckBoxes) return;
    if (m_bBatching) {
        m_batchOnline.push_back(vehicle.GetId());
        return;
    }
    CDevTreeFill::Of(m_pTree).Tick({vehicle.GetId()});
    if (IMonitorPane* events = HostMonitorPane()) events->AddMonitorVehicle(vehicle, 0, 1, 1);
}

void CDlgPaneDev::OnMapTimer() {
    if (const auto& loading = GetDevTreeHost().mapLoading; loading && loading()) return;
    if (IsTreeFilling()) return;  // the online vehicles are ticked in the whole tree
    platform::ui::MessageTargetOf(this)->KillTimer(kDevTreeMapTimer);
    MonitorOnlineVehicles();
}

void CDlgPaneDev::MonitorOnlineVehicles() {
    m_monitorFill = {};
    // The registry's vehicles in IDNO order, walked in slices: first for an online vehicle that the map shows (with
    // none, nothing is listed), then for the online vehicles with an item in the tree. Neither the tree nor the fleet
    // is walked (nor a list of IDNOs made) in one go.
    if (g_LayoutMgr.IsMapEnabled() && (!g_VersionsMgr.IsClientBit12() || g_ConfigLumivoINI.GetSelectAllOnline() != 0))
        m_monitorFill.vehicles = g_VehicleBaseMgr.ShareVehicleList();
    ContinueMonitorFill();
}

void CDlgPaneDev::ContinueMonitorFill() {
    platform::ui::MessageTargetOf(this)->KillTimer(kDevTreeMonitorFillTimer);
    MonitorFill& fill = m_monitorFill;
    // The listing takes the vehicles whose items are in the tree: while any window refills it, the listing waits for
    // the tree to be whole rather than pass over the items still to come.
    if (fill.IsListing() && IsTreeFilling()) {
        if (!fill.waiting) {
            fill.waiting = true;
            CDevTreeFill::Of(m_pTree).WhenWhole([self = QPointer<CDlgPaneDev>(this)] {
                if (self != nullptr && !self->m_bDestroyed && std::exchange(self->m_monitorFill.waiting, false))
                    platform::ui::MessageTargetOf(self)->SetTimer(kDevTreeMonitorFillTimer, 0);
            });
        }
        return;
    }
    IMonitorPane* events = HostMonitorPane();
    const auto start = m_fillClock();
    const auto slice = std::chrono::milliseconds(kMonitorSliceMs);
    const auto nextSlice = [this] { platform::ui::MessageTargetOf(this)->SetTimer(kDevTreeMonitorFillTimer, 0); };
    // A very large fleet fills for kMonitorFillMs of work at most, so the window stays responsive after the map
    // loads.
    const auto cap = std::chrono::milliseconds(kMonitorFillMs);
    // Vehicles are ticked a few hundred at a time: each company's level is then looked at once per step, not once
    // per vehicle (thousands of vehicles a company). Each is listed at once, its row's cost within the slice. The
    // tree's fill owns the ticks: a refill begun meanwhile keeps them.
    constexpr size_t kTicksPerStep = 256;
    std::vector<int> ticks;
    const auto tick = [&] {
        if (m_bCheckBoxes && !ticks.empty()) CDevTreeFill::Of(m_pTree).Tick(ticks);
        ticks.clear();
    };
    while (fill.IsListing()) {
        const CVehicleBase& vehicle = *(*fill.vehicles)[fill.next++];
        if (!fill.mapVehicleOnline) {
            if (vehicle.IsOnline() && CVehicleBaseMgr::MatchesFilter(vehicle, 0x1, kMapTypes)) {
                fill.mapVehicleOnline = true;
                fill.next = 0;
            }
        } else if (vehicle.IsOnline()) {
            if (g_DevCtrlMgr.FindVehicleItem(m_pTree, vehicle.GetId()) != nullptr) {
                ticks.push_back(vehicle.GetId());
                if (ticks.size() >= kTicksPerStep) tick();
                if (events != nullptr) events->AddMonitorVehicle(vehicle, 0, 0, 1);
            }
        }
        const auto worked = m_fillClock() - start;
        if (fill.spent + worked >= cap) break;
        if (worked >= slice && fill.IsListing()) {
            tick();
            fill.spent += worked;
            nextSlice();
            return;
        }
    }
    tick();
    if (!fill.devices) {
        fill.vehicles.reset();
        if (events != nullptr) events->UpdateMonitorCounts();
        fill.devices = g_VMgrDevice.ShareDeviceList();
    }
    // The set is changed where it differs, a few hundred devices between two looks at the clock: emptied and made
    // anew in one go, a fleet's 400,000 devices held the UI thread for most of a second.
    constexpr size_t kDevicesPerStep = 256;
    const auto wanted = [](const CDevBase& device) { return CVMgrDevice::MatchesFilter(device, 0x1, kMapTypes, 0x11); };
    while ((fill.nextDevice = g_VehicleRunning.SyncDevices(*fill.devices, fill.nextDevice, kDevicesPerStep, wanted)) <
           fill.devices->size()) {
        if (m_fillClock() - start >= slice) {
            nextSlice();
            return;
        }
    }
    m_monitorFill = {};
    m_bMonitorPlaced = true;
    if (events != nullptr) events->StartRunningRefresh();
}

void CDlgPaneDev::ResubscribeRunning() {
    if (m_monitorFill.IsListing()) return;
    m_monitorFill.devices = g_VMgrDevice.ShareDeviceList();
    m_monitorFill.nextDevice = 0;
    ContinueMonitorFill();
}
