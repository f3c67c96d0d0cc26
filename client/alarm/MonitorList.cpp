#include "alarm/MonitorList.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/DevTreeImages.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Time.h"

namespace {
constexpr uint32_t kEveryType = 0x1111;
constexpr int kOfflineState = 1;

struct StateName {
    int state;
    const char* word;
};
constexpr StateName kWords[] = {{1, "NoSpeed"},   {11, "IO_Name"}, {3, "Warn_Except_Gps"}, {2, "Valid_Fail"},
                                {0, "HaveSpeed"}, {10, "ACC_Off"}, {9, "ACC_On"}};
}  // namespace

int MonitorCounts::Of(int state) const {
    for (size_t i = 0; i < kStates.size(); ++i) {
        if (kStates[i] == state) return perState[i];
    }
    return 0;
}

CMonitorList::CMonitorList() : m_clock([] { return std::chrono::steady_clock::now(); }) {}

CMonitorList::~CMonitorList() = default;

void CMonitorList::SlotRelease::operator()(Slot* slot) const {
    std::pmr::polymorphic_allocator<Slot>(slot->memory).delete_object(slot);
}

CMonitorList::SlotPtr CMonitorList::NewSlot() {
    static_assert(sizeof(SlotPtr) == sizeof(Slot*));
    SlotPtr slot(std::pmr::polymorphic_allocator<Slot>(&m_memory).new_object<Slot>());
    slot->memory = &m_memory;
    return slot;
}

void CMonitorList::AddObserver(IMonitorListObserver* observer) {
    if (observer != nullptr && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CMonitorList::RemoveObserver(IMonitorListObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

QString CMonitorList::StateWord(int state) {
    for (const StateName& s : kWords) {
        if (s.state == state) return QString::fromLatin1(s.word);
    }
    return QString::fromLatin1(kWords[4].word);
}

int CMonitorList::StateOfWord(const QString& word) {
    for (const StateName& s : kWords) {
        if (word == QLatin1String(s.word)) return s.state;
    }
    return 0;
}

int CMonitorList::RefreshIntervalMs(int vehicleCount) {
    if (vehicleCount <= 20) return 2000;
    if (vehicleCount <= 100) return 3000;
    return 5000;
}

int CMonitorList::FindRow(int vehicleId) const {
    auto it = m_byVehicle.find(vehicleId);
    return it == m_byVehicle.end() ? -1 : IndexOf(*it->second);
}

namespace {
void CountState(MonitorCounts& counts, int state, int delta) {
    for (size_t i = 0; i < MonitorCounts::kStates.size(); ++i) {
        if (MonitorCounts::kStates[i] == state) counts.perState[i] += delta;
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Adding

void CMonitorList::AddRows(const std::vector<const CVehicleBase*>& vehicles, bool atTop, bool onlyIfAbsent) {
    std::vector<SlotPtr> added;
    added.reserve(vehicles.size());
    const uint32_t tick = GetTickCount();
    for (const CVehicleBase* vehicle : vehicles) {
        const int id = vehicle->GetId();
        if (onlyIfAbsent && HasVehicle(id)) continue;
        SlotPtr slot = NewSlot();
        MonitorRow& row = slot->row;
        row.vehicleId = id;
        row.name = vehicle->GetDisplayName();
        row.addedTick = tick;
        row.state = kOfflineState;  // a new row starts as "NoSpeed" until it takes its first record
        // A second row of a vehicle already listed (onlyIfAbsent 0) takes over the lookups.
        m_byVehicle[id] = slot.get();
        ++m_counts.total;
        CountState(m_counts, row.state, 1);
        added.push_back(std::move(slot));
    }
    if (added.empty()) return;
    const int count = static_cast<int>(added.size());
    const size_t first = atTop ? 0 : m_rows.size();
    if (atTop) {
        m_firstPlace -= count;
        if (m_recount.due) m_recount.next += added.size();
    }
    for (int i = 0; i < count; ++i)
        added[static_cast<size_t>(i)]->place = m_firstPlace + static_cast<int64_t>(first) + i;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    Notify([&](IMonitorListObserver& o) { o.OnRowsAdded(static_cast<int>(first), count); });
}

int CMonitorList::AddMonitorVehicle(const CVehicleBase& vehicle, int atTop, int recount, int onlyIfAbsent) {
    if (IsChanging()) {
        // After the changes asked before it; its row takes its first record on the walk that follows them.
        RowChange change;
        if (auto listed = g_VehicleBaseMgr.FindVehicleById(vehicle.GetId())) change.adding.push_back(std::move(listed));
        change.atTop = atTop != 0;
        change.onlyIfAbsent = onlyIfAbsent != 0;
        AskChange(std::move(change));
        return 1;
    }
    const int rows = GetRowCount();
    AddRows({&vehicle}, atTop != 0, onlyIfAbsent != 0);
    if (GetRowCount() != rows) UpdateMonitorRow(vehicle, vehicle.GetStatus(), atTop != 0 ? 0 : rows, recount);
    if (recount != 0) AnnounceCounts();
    return 1;
}

int CMonitorList::AddMonitorVehicleById(int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return 0;
    return AddMonitorVehicle(*vehicle, 1, 1, 1);
}

void CMonitorList::AddMonitorVehicles(const std::vector<std::shared_ptr<CVehicleBase>>& vehicles) {
    RowChange change;
    change.adding.reserve(vehicles.size());
    for (const auto& vehicle : vehicles) {
        if (vehicle) change.adding.push_back(vehicle);
    }
    // The new rows take their first records on the recount's walk that follows the change.
    AskChange(std::move(change));
}

namespace {
// The vehicles of the online mask of every type, in IDNO order, without a copy of their IDNOs: picked at once, as
// the states stood at the ask.
std::vector<std::shared_ptr<CVehicleBase>> SelectVehicles(uint32_t onlineMask) {
    std::vector<std::shared_ptr<CVehicleBase>> vehicles = g_VehicleBaseMgr.CopyVehicleList();
    std::erase_if(vehicles, [&](const std::shared_ptr<CVehicleBase>& vehicle) {
        return !CVehicleBaseMgr::MatchesFilter(*vehicle, onlineMask, kEveryType);
    });
    return vehicles;
}

// The group and all its sub-groups.
std::set<int32_t> GroupTree(int groupId) {
    model::DevListGroup group;
    GroupRecordMap ancestors;
    GroupRecordMap subTree;
    std::set<int32_t> groupIds{groupId};
    if (g_VehicleBaseMgr.GetGroupTree(groupId, group, ancestors, subTree)) {
        for (const auto& [id, record] : subTree) groupIds.insert(id);
    }
    return groupIds;
}

uint32_t OnlineMask(int online) {
    return online != 0 ? 0x1 : 0x10;
}
}  // namespace

void CMonitorList::AskFleetChange(bool adds, const std::set<int32_t>* groups) {
    // Neither the online state nor anything else that changes under a status poll picks a vehicle: the walk can
    // come in the change's slices over the list as it stood at the ask, with the same rows as a walk at once.
    RowChange change;
    change.fleet = g_VehicleBaseMgr.ShareVehicleList();
    change.fleetAdds = adds;
    if (groups == nullptr) {
        change.picks = [](const CVehicleBase& vehicle) {
            return model::TypeMaskAccepts(vehicle.GetDevType(), kEveryType);
        };
    } else {
        change.picks = [groups = *groups](const CVehicleBase& vehicle) {
            return groups.count(vehicle.GetGroupId()) != 0 && model::TypeMaskAccepts(vehicle.GetDevType(), kEveryType);
        };
    }
    AskChange(std::move(change));
}

void CMonitorList::AddMonitorGroup(int groupId) {
    const std::set<int32_t> groups = GroupTree(groupId);
    AskFleetChange(true, &groups);
}

void CMonitorList::AddMonitorByOnlineState(int online) {
    AddMonitorVehicles(SelectVehicles(OnlineMask(online)));
}

void CMonitorList::AddAllMonitorVehicles() {
    AskFleetChange(true, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Removing

template <class Leaves>
void CMonitorList::RemoveRows(Leaves leaves, size_t from) {
    const bool duplicates = m_byVehicle.size() < m_rows.size();
    std::vector<SlotPtr> gone;
    std::vector<RemovedMonitorRow> removed;
    size_t kept = from;
    for (size_t i = from; i < m_rows.size(); ++i) {
        if (leaves(*m_rows[i])) {
            removed.push_back({static_cast<int>(i), &m_rows[i]->row});
            gone.push_back(std::move(m_rows[i]));
        } else {
            m_rows[kept++] = std::move(m_rows[i]);
        }
    }
    if (gone.empty()) return;
    if (m_recount.due) {
        // The walk goes on at the first row it has not reached yet.
        m_recount.next -=
            static_cast<size_t>(std::count_if(removed.begin(), removed.end(), [this](const RemovedMonitorRow& r) {
                return static_cast<size_t>(r.index) < m_recount.next;
            }));
    }
    m_rows.resize(kept);
    for (size_t i = from; i < m_rows.size(); ++i) m_rows[i]->place = m_firstPlace + static_cast<int64_t>(i);
    std::unordered_set<int> orphans;
    for (const auto& slot : gone) {
        const MonitorRow& row = slot->row;
        auto it = m_byVehicle.find(row.vehicleId);
        if (it != m_byVehicle.end() && it->second == slot.get()) {
            m_byVehicle.erase(it);
            if (duplicates) orphans.insert(row.vehicleId);
        }
        --m_counts.total;
        if (row.inModel) CountState(m_counts, row.state, -1);
    }
    // Another row of the same vehicle (added without onlyIfAbsent) takes over the lookups: the first one listed.
    if (!orphans.empty()) {
        for (const auto& other : m_rows) {
            if (orphans.count(other->row.vehicleId) != 0) m_byVehicle.emplace(other->row.vehicleId, other.get());
        }
    }
    Notify([&](IMonitorListObserver& o) { o.OnRowsRemoved(removed); });
    if (m_afterRemove) m_afterRemove();
    // A change tells the counts once it is through.
    if (!IsChanging()) AnnounceCounts();
}

void CMonitorList::RemoveMonitorRow(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return;
    const Slot* leaving = m_rows[static_cast<size_t>(index)].get();
    const auto isLeaving = [leaving](const Slot& slot) { return &slot == leaving; };
    if (IsChanging()) {
        RowChange change;
        change.leaves = isLeaving;
        AskChange(std::move(change));
        return;
    }
    RemoveRows(isLeaving);
}

void CMonitorList::RemoveMonitorVehicle(const CVehicleBase& vehicle) {
    RemoveMonitorVehicleById(vehicle.GetId());
}

void CMonitorList::RemoveMonitorVehicleById(int vehicleId) {
    if (IsChanging()) {
        RemoveVehicles({vehicleId});
        return;
    }
    const int index = FindRow(vehicleId);
    if (index >= 0) RemoveMonitorRow(index);
}

void CMonitorList::RemoveVehicles(std::vector<int> vehicleIds) {
    RowChange change;
    change.leavingVehicles = std::move(vehicleIds);
    AskChange(std::move(change));
}

namespace {
std::vector<int> IdsOf(const std::vector<std::shared_ptr<CVehicleBase>>& vehicles) {
    std::vector<int> ids;
    ids.reserve(vehicles.size());
    for (const auto& vehicle : vehicles) ids.push_back(vehicle->GetId());
    return ids;
}
}  // namespace

void CMonitorList::RemoveMonitorGroup(int groupId) {
    const std::set<int32_t> groups = GroupTree(groupId);
    AskFleetChange(false, &groups);
}

void CMonitorList::RemoveMonitorByOnlineState(int online) {
    RemoveVehicles(IdsOf(SelectVehicles(OnlineMask(online))));
}

void CMonitorList::RemoveAllMonitorVehicles() {
    AskFleetChange(false, nullptr);
}

void CMonitorList::ClearMonitorList() {
    RowChange change;
    change.leaves = [](const Slot&) { return true; };
    AskChange(std::move(change));
}

void CMonitorList::RemoveVanishedVehicles() {
    RowChange change;
    change.leaves = [](const Slot& slot) { return !g_VehicleBaseMgr.FindVehicleById(slot.row.vehicleId); };
    AskChange(std::move(change));
}

// ---------------------------------------------------------------------------------------------------------------
// Changes of many rows

void CMonitorList::AskChange(RowChange change) {
    m_changes.push_back(std::move(change));
    // Nothing before it: its first slice runs now, so a small change is done when the call returns.
    if (m_changes.size() == 1) ContinueChanges();
}

void CMonitorList::ContinueChanges() {
    if (m_changes.empty() || m_bStepping) return;
    m_bStepping = true;
    const auto start = m_clock();
    const auto sliceUp = [this, start] { return m_clock() - start >= std::chrono::milliseconds(kChangeSliceMs); };
    bool through = true;
    while (!m_changes.empty() && through) {
        through = StepChange(m_changes.front(), sliceUp);
        if (through) m_changes.pop_front();
        if (!m_changes.empty() && sliceUp()) through = false;
    }
    m_bStepping = false;
    if (!m_changes.empty()) {
        if (m_changeDue) m_changeDue();
        return;
    }
    if (m_rows.empty() && m_rows.capacity() >= kRecountRowsAtLeast) {
        // A fleet's rows went: their memory goes back to the system whole, beside the UI thread. A trim of the
        // heap would hold the heap's lock, and so every allocation of the program, for as long as it walks.
        decltype(m_rows)(&m_memory).swap(m_rows);
        decltype(m_byVehicle)(&m_memory).swap(m_byVehicle);
        m_memory.Release();
    }
    UpdateMonitorCounts();
}

bool CMonitorList::StepChange(RowChange& change, const std::function<bool()>& sliceUp) {
    const bool fromFleet = change.fleet && change.fleetAdds;
    if (change.adding.empty() && !fromFleet) return SweepStep(change, sliceUp);
    const size_t size = fromFleet ? change.fleet->size() : change.adding.size();
    std::vector<const CVehicleBase*> part;
    while (change.next < size) {
        part.clear();
        for (size_t walked = 1; change.next < size && part.size() < kChangePartRows; ++walked) {
            const CVehicleBase* vehicle =
                fromFleet ? (*change.fleet)[change.next].get() : change.adding[change.next].get();
            ++change.next;
            if (!fromFleet || change.picks(*vehicle)) part.push_back(vehicle);
            // A fleet that picks few of its vehicles is walked by time too.
            if (walked % kChangePartRows == 0 && sliceUp()) break;
        }
        // Only single rows come at the top: a part at the top would put the parts in reverse order.
        AddRows(part, change.atTop, change.onlyIfAbsent);
        if (change.next < size && sliceUp()) return false;
    }
    return true;
}

bool CMonitorList::SweepStep(RowChange& change, const std::function<bool()>& sliceUp) {
    // The rows of the vehicles are marked before any leaves: a row that takes over a vehicle's lookups when
    // another row of it leaves is not one that was asked for.
    const size_t marks = change.fleet ? change.fleet->size() : change.leavingVehicles.size();
    while (change.next < marks) {
        const size_t at = change.next++;
        if (!change.fleet || change.picks(*(*change.fleet)[at])) {
            const auto it = m_byVehicle.find(change.fleet ? (*change.fleet)[at]->GetId() : change.leavingVehicles[at]);
            if (it != m_byVehicle.end()) it->second->leaving = true;
        }
        if (change.next % kChangePartRows == 0 && change.next < marks && sliceUp()) return false;
    }
    if (!change.sweeping) {
        change.sweeping = true;
        change.unjudged = m_rows.size();
    }
    while (change.unjudged > 0) {
        // A part: the rows up from the last unjudged one until kChangePartRows of them leave.
        size_t first = change.unjudged;
        size_t leaving = 0;
        for (size_t judged = 1; first > 0 && leaving < kChangePartRows; ++judged) {
            Slot& slot = *m_rows[--first];
            if (!slot.leaving && change.leaves && change.leaves(slot)) slot.leaving = true;
            if (slot.leaving) ++leaving;
            if (judged % kChangePartRows == 0 && sliceUp()) break;
        }
        if (leaving > 0) RemoveRows([](const Slot& slot) { return slot.leaving; }, first);
        change.unjudged = first;
        if (change.unjudged > 0 && sliceUp()) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Updating

bool CMonitorList::UpdateMonitorRow(const CVehicleBase& vehicle, const model::VehiStatusRecord& status, int index,
                                    int recount) {
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return false;
    MonitorRow& row = m_rows[static_cast<size_t>(index)]->row;
    row.status = status;
    row.name = vehicle.GetDisplayName();
    const int state = g_DevTreeImages.GetMapIconState(vehicle);
    const bool changed = state != row.state;
    if (row.inModel) CountState(m_counts, row.state, -1);
    CountState(m_counts, state, 1);
    row.state = state;
    row.inModel = true;
    row.hasData = true;
    Notify([&](IMonitorListObserver& o) { o.OnRowUpdated(index, row, changed); });
    if (recount != 0 && changed) AnnounceCounts();
    return changed;
}

void CMonitorList::UpdateMonitorVehicle(const CVehicleBase& vehicle) {
    const int index = FindRow(vehicle.GetId());
    if (index >= 0) UpdateMonitorRow(vehicle, vehicle.GetStatus(), index, 1);
}

int CMonitorList::RenameMonitorVehicle(const CVehicleBase& vehicle) {
    const int index = FindRow(vehicle.GetId());
    if (index >= 0) m_rows[static_cast<size_t>(index)]->row.name = vehicle.GetDisplayName();
    return index;
}

int CMonitorList::SelectMonitorVehicle(int vehicleId) {
    const int index = FindRow(vehicleId);
    if (index >= 0)
        Notify([&](IMonitorListObserver& o) { o.OnRowSelected(index, m_rows[static_cast<size_t>(index)]->row); });
    return index;
}

bool CMonitorList::TrackMonitorRow(int index, bool tracked) {
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return false;
    MonitorRow& row = m_rows[static_cast<size_t>(index)]->row;
    if (row.tracked == tracked) return false;
    row.tracked = tracked;
    Notify([&](IMonitorListObserver& o) { o.OnRowTracked(index, row); });
    return true;
}

MonitorCounts CMonitorList::Recount() const {
    MonitorCounts counts;
    counts.total = static_cast<int>(m_rows.size());
    for (const auto& slot : m_rows) {
        // A vehicle gone from the model counts in the total only.
        if (slot->row.inModel) CountState(counts, slot->row.state, 1);
    }
    return counts;
}

void CMonitorList::UpdateMonitorCounts() {
    // A walk under way reaches every row before it ends: it serves this call too.
    if (m_recount.due) return;
    m_recount = {true, 0};
    ContinueRecount();
}

void CMonitorList::ContinueRecount() {
    if (!m_recount.due) return;
    const auto start = m_clock();
    for (size_t walked = 1; m_recount.next < m_rows.size(); ++walked) {
        RecountRow(m_recount.next++);
        if (walked >= kRecountRowsAtLeast && m_clock() - start >= std::chrono::milliseconds(kRunningSliceMs)) break;
    }
    if (m_recount.next < m_rows.size()) {
        if (m_recountDue) m_recountDue();
        return;
    }
    m_recount = {};
    m_counts = Recount();
    AnnounceCounts();
}

void CMonitorList::RecountRow(size_t index) {
    MonitorRow& row = m_rows[index]->row;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
    if (!vehicle) {
        // A vehicle gone from the model counts in the total only.
        if (row.inModel) CountState(m_counts, row.state, -1);
        row.inModel = false;
        return;
    }
    if (!row.hasData) {
        UpdateMonitorRow(*vehicle, vehicle->GetStatus(), static_cast<int>(index), 0);
        return;
    }
    if (row.inModel) CountState(m_counts, row.state, -1);
    row.state = g_DevTreeImages.GetMapIconState(*vehicle);
    row.inModel = true;
    CountState(m_counts, row.state, 1);
}

void CMonitorList::AnnounceCounts() {
    // Rows added without a recount changed the counts already; the strip learns of them here.
    if (m_counts == m_announced) return;
    m_announced = m_counts;
    Notify([&](IMonitorListObserver& o) { o.OnCountsChanged(m_counts); });
}

// ---------------------------------------------------------------------------------------------------------------
// Running data

bool CMonitorList::RunningPass(const std::vector<int32_t>& devices, std::chrono::steady_clock::time_point start,
                               std::chrono::steady_clock::duration budget, std::set<int>& changed,
                               std::set<int>* touched) {
    for (size_t index = m_resume; index < devices.size(); ++index) {
        if (m_clock() - start >= budget) {
            // The entry not taken yet is the first of the next call.
            m_resume = index;
            return false;
        }
        const auto device = g_VMgrDevice.FindDeviceById(devices[index]);
        if (!device) continue;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(device->GetIdno());
        if (!vehicle) continue;
        if (touched != nullptr) touched->insert(vehicle->GetId());
        if (!device->IsStatusChanged()) continue;
        device->ClearStatusChanged();
        vehicle->ClearStatusChanged();
        const int row = FindRow(vehicle->GetId());
        if (row >= 0 && UpdateMonitorRow(*vehicle, vehicle->GetStatus(), row, 0)) changed.insert(vehicle->GetId());
    }
    m_resume = 0;
    return true;
}

std::set<int> CMonitorList::UpdateRunningVehicles(const std::set<int32_t>& subscribed, std::set<int>* touched) {
    if (m_resume >= subscribed.size()) m_resume = 0;
    // A refresh that resumed mid-list goes round to where it began when its budget allows.
    m_refresh = {true, m_resume != 0, {}, m_refresh.changed};
    return RunningSlice(subscribed, touched);
}

std::set<int> CMonitorList::ContinueRunningVehicles(const std::set<int32_t>& subscribed, std::set<int>* touched) {
    return m_refresh.open ? RunningSlice(subscribed, touched) : std::set<int>{};
}

std::set<int> CMonitorList::RunningSlice(const std::set<int32_t>& subscribed, std::set<int>* touched) {
    const auto start = m_clock();
    const std::vector<int32_t> devices(subscribed.begin(), subscribed.end());
    const auto refreshBudget = std::chrono::milliseconds(kRunningBudgetMs);
    const auto budget = std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(kRunningSliceMs),
                                                                      refreshBudget - m_refresh.spent);
    std::set<int> changed;
    for (;;) {
        if (!RunningPass(devices, start, budget, changed, touched)) break;
        if (!m_refresh.goesRound) {
            m_refresh.open = false;
            break;
        }
        m_refresh.goesRound = false;  // round again from the start
    }
    m_refresh.spent += m_clock() - start;
    // What the refresh's budget did not reach waits for the next refresh, where it resumes.
    if (m_refresh.spent >= refreshBudget) m_refresh.open = false;
    // A recount walks every row: once a refresh, not once a slice.
    if (!changed.empty()) m_refresh.changed = true;
    if (!m_refresh.open && m_refresh.changed) {
        m_refresh.changed = false;
        UpdateMonitorCounts();
    }
    return changed;
}
