/*
 * Keeps the registry of the fleet: vehicles by IDNO, groups by id, and indexes that lead from
 * vehicle and device ids to places in one list. Writers build new maps and indexes first, then
 * exchange them together in Install under m_lock, so a reader never meets a map with the indexes
 * of another build. Writers take m_mergeLock before m_lock, in that order. Install raises a
 * generation number, by which SwapIn refuses content prepared before another change went in.
 */
#include "model/VehicleBaseMgr.h"

#include <utility>
#include <vector>

#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/FactoryVehicle.h"
#include "model/ModelEnv.h"
#include "model/StatusText.h"
#include "model/VehicleBase.h"

using namespace model;

namespace model {
// Each type tests one hex digit of the mask, and the digits do not follow the type order: type 3
// tests 0x10, type 2 tests 0x100. Mask 0x11 thus accepts types 1 and 3. A type outside 1 to 4
// passes with no mask.
bool TypeMaskAccepts(int32_t devType, uint32_t typeMask) {
    switch (devType) {
        case 1:
            return (typeMask & 0x1) != 0;
        case 3:
            return (typeMask & 0x10) != 0;
        case 2:
            return (typeMask & 0x100) != 0;
        case 4:
            return (typeMask & 0x1000) != 0;
        default:
            return false;
    }
}
}  // namespace model

CVehicleBaseMgr::~CVehicleBaseMgr() {
    Clear();
}

// Makes a new vehicle with the source's IDNO, info and status. With Shared it holds the very
// device objects of the source, otherwise devices added from them one by one. Null when the
// factory makes no vehicle, so callers test the result before they store it.
std::shared_ptr<CVehicleBase> CVehicleBaseMgr::CloneVehicle(const CVehicleBase& source, CloneDevices devices) {
    std::shared_ptr<CVehicleBase> clone = g_FactoryVehicle.Create(0);
    if (!clone) return nullptr;
    clone->SetIdno(source.GetIdno());
    clone->SetInfo(source.GetInfo());
    // A vehicle's online state is that of its devices, which carry their own online values.
    clone->UpdateStatus(source.GetStatus(), true);
    if (devices == CloneDevices::Shared) {
        const DeviceList shared = source.CopyDevices();
        // These objects stay the source's as well, so the flag shows there too.
        for (const DevicePtr& device : shared) device->SetChangesNoted(true);
        clone->SetDevices(shared);
    } else {
        for (const DevicePtr& device : source.CopyDevices()) clone->AddDevice(*device);
    }
    return clone;
}

// The null third argument makes MergeFleet clone each vehicle it adds, so the caller's map is left
// as it was.
void CVehicleBaseMgr::Merge(const VehicleMap& vehicles, const GroupMap& groups) {
    MergeFleet(vehicles, groups, nullptr);
}

// The map goes in twice, as the fleet to read and as the one MergeFleet may empty by a swap.
// Whichever path it takes, the caller gets an empty map back.
void CVehicleBaseMgr::MergeHandedOver(VehicleMap&& vehicles, const GroupMap& groups) {
    MergeFleet(vehicles, groups, &vehicles);
    vehicles.clear();
}

// While the load counter is 0 a merge only adds, and a vehicle already held stays as it is; later
// merges replace. With A and B held and B and C coming in, the first kind ends with A, B and C,
// the second with B and C. Groups are replaced in both cases.
void CVehicleBaseMgr::MergeFleet(const VehicleMap& vehicles, const GroupMap& groups, VehicleMap* taken) {
    // The registry's lock is held only to read what it holds and to put the result in place: the clones and the
    // indexes of a whole fleet are made beside it, so a look-up (the UI thread's) never waits for them.
    CAutoLock merging(&m_mergeLock);
    VehicleMap current;
    GroupMap currentGroups;
    int loadCounter = 0;
    {
        CAutoLock guard(&m_lock);
        // Only the maps are copied. Their pointers still lead to the registry's own vehicles and
        // groups, so a change made through them reaches everyone who holds those objects.
        current = m_vehicles;
        currentGroups = m_groups;
        loadCounter = m_loadCounter;
    }
    // Noted from before the registry shows it: the counter counts this registry afresh from there.
    const auto noteFromNowOn = [](CVehicleBase& vehicle) {
        vehicle.SetChangesNoted(true);
        vehicle.ForEachDevice([](const DevicePtr& device) { device->SetChangesNoted(true); });
    };
    VehicleMap next;
    // The swap is open only to an empty registry, as it would drop vehicles already held.
    if (loadCounter == 0 && taken != nullptr && current.empty()) {
        // The handed-over map itself, keyed by its vehicles' IDNOs as the registry's is: no map made anew.
        next.swap(*taken);
        // Null entries must go first: the loop below and BuildIndexes dereference each vehicle
        // without a test.
        std::erase_if(next, [](const auto& entry) { return !entry.second; });
        for (const auto& entry : next) noteFromNowOn(*entry.second);
    } else if (loadCounter == 0) {
        next = std::move(current);
        for (const auto& [idno, vehicle] : vehicles) {
            if (!vehicle) continue;
            // The vehicle's own IDNO is the key, not the key it came in under.
            const std::string key = vehicle->GetIdno();
            // The first one in wins, whether it was held before or came earlier in this same
            // fleet.
            if (next.count(key)) continue;
            if (taken == nullptr) {
                if (auto clone = CloneVehicle(*vehicle, CloneDevices::Shared)) next.emplace(key, std::move(clone));
                continue;
            }
            // A handed-over vehicle goes in as the object itself, without a clone.
            noteFromNowOn(*vehicle);
            next.emplace(key, vehicle);
        }
    } else {
        // The result starts empty here, so a held vehicle that the incoming fleet lacks is not
        // carried over.
        for (const auto& [idno, vehicle] : vehicles) {
            if (!vehicle) continue;
            const std::string key = vehicle->GetIdno();
            auto found = current.find(key);
            if (found == current.end()) {
                if (auto clone = CloneVehicle(*vehicle)) next.emplace(key, std::move(clone));
                continue;
            }
            // Holders keep the registry's object: it takes the download's record and copies of its devices.
            CVehicleBase& target = *found->second;
            target.SetInfo(vehicle->GetInfo());
            target.UpdateStatus(vehicle->GetStatus(), true);
            // Cleared before the copies go in, or devices that the download no longer lists would
            // stay with the vehicle.
            target.ClearDevices();
            for (const DevicePtr& device : vehicle->CopyDevices()) target.AddDevice(*device);
            next.emplace(key, found->second);
        }
    }
    GroupMap nextGroups;
    for (const auto& [id, group] : groups) {
        if (!group) continue;
        auto found = currentGroups.find(id);
        if (found == currentGroups.end()) {
            auto copy = std::make_shared<CDevGroup>();
            copy->SetInfo(group->GetInfo());
            nextGroups.emplace(id, std::move(copy));
        } else {
            // A known group keeps its object and takes the new info, so its holders see the
            // change.
            found->second->SetInfo(group->GetInfo());
            nextGroups.emplace(id, found->second);
        }
    }
    Indexes indexes = BuildIndexes(next);
    CAutoLock guard(&m_lock);
    Install(next, nextGroups, indexes);
    m_loadCounter = 1;
    // What the registry held before goes with the locals, after the lock.
}

// Each index entry is a position in the list, which follows the map's order. An id met twice keeps
// the first vehicle, as emplace does not overwrite. afterSwap gives ids, device lists and device
// IDNOs that count in place of those the objects hold now, so indexes can be built before such
// changes are made.
CVehicleBaseMgr::Indexes CVehicleBaseMgr::BuildIndexes(const VehicleMap& vehicles, const AfterSwap& afterSwap) {
    Indexes indexes;
    indexes.byId.reserve(vehicles.size());
    indexes.byDevIdno.reserve(vehicles.size() * 2);
    indexes.byDevId.reserve(vehicles.size() * 2);
    auto list = std::make_shared<std::vector<std::shared_ptr<CVehicleBase>>>();
    list->reserve(vehicles.size());
    for (const auto& entry : vehicles) {
        const CVehicleBase* vehicle = entry.second.get();
        // Read before the push, so it is the place this vehicle is about to take: the third
        // vehicle gets 2.
        const auto place = static_cast<uint32_t>(list->size());
        list->push_back(entry.second);
        const auto id = afterSwap.ids.find(vehicle);
        indexes.byId.emplace(id == afterSwap.ids.end() ? vehicle->GetId() : id->second, place);
        const auto index = [&](const DevicePtr& device) {
            indexes.byDevIdno.emplace(afterSwap.deviceRenames.IdnoOf(*device), place);
            indexes.byDevId.emplace(device->GetId(), place);
        };
        // A given device list stands in for the vehicle's own list and is not added to it.
        if (const auto given = afterSwap.devices.find(vehicle); given != afterSwap.devices.end()) {
            for (const DevicePtr& device : *given->second) index(device);
        } else {
            vehicle->ForEachDevice(index);
        }
    }
    indexes.list = std::move(list);
    return indexes;
}

// The caller holds m_lock. All members change together because the places in the three indexes fit
// only the list built with them. Swapping hands the old content back through the arguments, so the
// caller can let it be destroyed after the lock is released.
void CVehicleBaseMgr::Install(VehicleMap& vehicles, GroupMap& groups, Indexes& indexes) {
    ++m_generation;
    m_vehicles.swap(vehicles);
    m_groups.swap(groups);
    m_byId.swap(indexes.byId);
    m_byDevIdno.swap(indexes.byDevIdno);
    m_byDevId.swap(indexes.byDevId);
    m_list.swap(indexes.list);
}

// Does the slow part of a replacement ahead of SwapIn and takes no lock.
CVehicleBaseMgr::Content CVehicleBaseMgr::Prepare(VehicleMap vehicles, GroupMap groups, const AfterSwap& afterSwap) {
    Content content{std::move(vehicles), std::move(groups), {}};
    // Built from the content's map, since the parameter has been moved from by now.
    content.indexes = BuildIndexes(content.vehicles, afterSwap);
    return content;
}

// Puts prepared content in place only if nothing was installed since the given generation was
// read. If it was read as 7 and a merge made it 8, the call returns false and leaves both sides
// untouched. On success the content holds what the registry had before.
bool CVehicleBaseMgr::SwapIn(Content& content, uint64_t generation) {
    CAutoLock merging(&m_mergeLock);
    CAutoLock guard(&m_lock);
    if (m_generation != generation) return false;
    Install(content.vehicles, content.groups, content.indexes);
    // Counts as a load, so the next merge replaces rather than adds.
    m_loadCounter = 1;
    return true;
}

// Copies info and IDNO of the vehicles and info of the groups, but no status and no devices. The
// source's lock is released before the target's locks are taken, so two registries copied into
// each other cannot block one another.
void CVehicleBaseMgr::CopyTo(CVehicleBaseMgr& target) const {
    // Copying onto itself would replace the registry's vehicles by these reduced copies.
    if (&target == this) return;
    VehicleMap vehicles;
    GroupMap groups;
    {
        CAutoLock guard(&m_lock);
        for (const auto& [idno, vehicle] : m_vehicles) {
            auto copy = g_FactoryVehicle.Create(0);
            if (!copy) continue;
            copy->SetInfo(vehicle->GetInfo());
            copy->SetIdno(idno);
            vehicles.emplace(idno, std::move(copy));
        }
        for (const auto& [id, group] : m_groups) {
            auto copy = std::make_shared<CDevGroup>();
            copy->SetInfo(group->GetInfo());
            groups.emplace(id, std::move(copy));
        }
    }
    Indexes indexes = BuildIndexes(vehicles);
    CAutoLock merging(&target.m_mergeLock);
    CAutoLock guard(&target.m_lock);
    target.Install(vehicles, groups, indexes);
}

// Waits on the merge lock for a running merge, whose Install would otherwise bring vehicles back
// after the clear. The load counter stays as it is.
int CVehicleBaseMgr::Clear() {
    VehicleMap vehicles;
    GroupMap groups;
    Indexes indexes;
    {
        CAutoLock merging(&m_mergeLock);
        CAutoLock guard(&m_lock);
        Install(vehicles, groups, indexes);
    }
    // The last references go outside the lock.
    return 1;
}

// The shared pointer keeps the vehicle alive for the caller even if a merge drops it from the
// registry meanwhile. Null when the IDNO is unknown.
std::shared_ptr<CVehicleBase> CVehicleBaseMgr::FindVehicleByIdno(std::string_view vehicleIdno) const {
    CAutoLock guard(&m_lock);
    auto it = m_vehicles.find(vehicleIdno);
    return it == m_vehicles.end() ? nullptr : it->second;
}

std::shared_ptr<CVehicleBase> CVehicleBaseMgr::FindVehicleById(int32_t vehicleId) const {
    CAutoLock guard(&m_lock);
    // The place and the list it points into are read under one hold of the lock, as an Install in
    // between would make them disagree.
    auto it = m_byId.find(vehicleId);
    return it == m_byId.end() ? nullptr : (*m_list)[it->second];
}

// Walks the whole fleet; of several vehicles with the same name, the first in IDNO order is
// returned.
std::shared_ptr<CVehicleBase> CVehicleBaseMgr::FindVehicleByName(const QString& displayName) const {
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles) {
        if (vehicle->GetDisplayName() == displayName) return vehicle;
    }
    return nullptr;
}

// Answers from the index as last installed, without the walk that FindVehicleByDevId falls back
// on.
std::shared_ptr<CVehicleBase> CVehicleBaseMgr::FindVehicleByDevIdno(std::string_view devIdno) const {
    CAutoLock guard(&m_lock);
    auto it = m_byDevIdno.find(std::string(devIdno));
    return it == m_byDevIdno.end() ? nullptr : (*m_list)[it->second];
}

std::shared_ptr<CVehicleBase> CVehicleBaseMgr::FindVehicleByDevId(int32_t devId) const {
    CAutoLock guard(&m_lock);
    // Devices given to a vehicle outside a merge are not indexed: then the walk finds them.
    if (auto it = m_byDevId.find(devId); it != m_byDevId.end()) {
        const std::shared_ptr<CVehicleBase>& indexed = (*m_list)[it->second];
        // The index can be older than the vehicle's devices, so a hit counts only if the vehicle
        // still has the device. Otherwise the walk looks for its present holder.
        if (indexed->FindDeviceById(devId)) return indexed;
    }
    for (const auto& [idno, vehicle] : m_vehicles) {
        if (vehicle->FindDeviceById(devId)) return vehicle;
    }
    return nullptr;
}

// The registry's lock is already released when the vehicle is asked for its device.
std::shared_ptr<CDevBase> CVehicleBaseMgr::GetMainDeviceByIdno(std::string_view vehicleIdno) const {
    const auto vehicle = FindVehicleByIdno(vehicleIdno);
    return vehicle ? vehicle->GetMainDevice() : nullptr;
}

std::shared_ptr<CDevBase> CVehicleBaseMgr::GetMainDevice(int32_t vehicleId) const {
    const auto vehicle = FindVehicleById(vehicleId);
    return vehicle ? vehicle->GetMainDevice() : nullptr;
}

std::shared_ptr<CDevGroup> CVehicleBaseMgr::FindGroup(int32_t groupId) const {
    CAutoLock guard(&m_lock);
    auto it = m_groups.find(groupId);
    return it == m_groups.end() ? nullptr : it->second;
}

// Replaces what out held. The map is a copy, but the groups in it are the registry's own objects.
size_t CVehicleBaseMgr::GetGroups(GroupMap& out) const {
    CAutoLock guard(&m_lock);
    out = m_groups;
    return out.size();
}

size_t CVehicleBaseMgr::GetVehicles(VehicleMap& out) const {
    CAutoLock guard(&m_lock);
    out = m_vehicles;
    return out.size();
}

// Costs one pointer copy. Install puts a new list in place and leaves the old one unchanged, so a
// caller can walk this one without the lock.
SharedVehicleList CVehicleBaseMgr::ShareVehicleList() const {
    CAutoLock guard(&m_lock);
    return m_list;
}

std::vector<std::shared_ptr<CVehicleBase>> CVehicleBaseMgr::CopyVehicleList() const {
    return *ShareVehicleList();
}

// Fills the group's own record, its ancestors and all its descendants. In a chain 1, 2, 3, 4 from
// the top down, asking for 2 gives ancestor 1 and sub-tree 3 and 4. An unknown group returns false
// and leaves the outputs alone.
bool CVehicleBaseMgr::GetGroupTree(int32_t groupId, DevListGroup& group, GroupRecordMap& ancestors,
                                   GroupRecordMap& subTree) const {
    CAutoLock guard(&m_lock);
    auto self = m_groups.find(groupId);
    if (self == m_groups.end()) return false;
    group = self->second->GetInfo();

    // Ancestors: the parent chain while it stays in the map. Server data may loop; a group seen once (or
    // the group itself) ends the walk.
    std::set<int32_t> seen{groupId};
    // The insert both marks the group and tests it. If 5 and 6 name each other as parent, asking
    // for 5 adds 6 and stops on coming back to 5.
    for (int32_t id = group.ParentId(); seen.insert(id).second;) {
        auto it = m_groups.find(id);
        if (it == m_groups.end()) break;
        const DevListGroup record = it->second->GetInfo();
        ancestors.emplace(id, record);
        id = record.ParentId();
    }

    // Sub-tree: direct children, then their descendants among the remaining groups, each taken once.
    std::vector<int32_t> pending;
    GroupRecordMap remaining;
    for (const auto& [id, node] : m_groups) {
        const DevListGroup record = node->GetInfo();
        if (id == groupId) continue;
        if (record.ParentId() == groupId) {
            subTree.emplace(id, record);
            pending.push_back(id);
        } else if (!ancestors.count(id)) {
            // An ancestor that is not a direct child stays out, so looping data cannot bring it in
            // as a deeper descendant.
            remaining.emplace(id, record);
        }
    }
    // Each pass moves the children of one pending group out of the remaining ones. A group taken
    // is erased there and cannot be queued again, so the loop ends even if parents form a ring.
    while (!pending.empty()) {
        const int32_t parent = pending.back();
        pending.pop_back();
        for (auto it = remaining.begin(); it != remaining.end();) {
            if (it->second.ParentId() == parent) {
                pending.push_back(it->first);
                subTree.emplace(it->first, it->second);
                it = remaining.erase(it);
            } else {
                ++it;
            }
        }
    }
    return true;
}

// In the online mask 0x1 admits online vehicles and 0x10 offline ones; 0x11 admits both and 0
// none. The type mask must accept the vehicle as well.
bool CVehicleBaseMgr::MatchesFilter(const CVehicleBase& vehicle, uint32_t onlineMask, uint32_t typeMask) {
    const bool online = vehicle.IsOnline();
    const bool onlinePass = online ? (onlineMask & 0x1) != 0 : (onlineMask & 0x10) != 0;
    return onlinePass && TypeMaskAccepts(vehicle.GetDevType(), typeMask);
}

// Adds to the set, so the returned size also counts IDNOs that were in it before.
size_t CVehicleBaseMgr::CollectVehicles(std::set<std::string>& vehicleIdnos, uint32_t onlineMask,
                                        uint32_t typeMask) const {
    CAutoLock guard(&m_lock);
    // The map walks in IDNO order: each IDNO goes in at the set's end, without a search of a fleet-sized set.
    for (const auto& [idno, vehicle] : m_vehicles) {
        if (MatchesFilter(*vehicle, onlineMask, typeMask)) vehicleIdnos.insert(vehicleIdnos.end(), idno);
    }
    return vehicleIdnos.size();
}

void CVehicleBaseMgr::CollectVehiclesOfGroups(int32_t groupId, const std::set<int32_t>& groupIds,
                                              std::set<std::string>& vehicleIdnos, uint32_t onlineMask,
                                              uint32_t typeMask) const {
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles) {
        const int32_t gid = vehicle->GetGroupId();
        // The single group and the set are alternatives: a vehicle in either one goes on to the
        // filter.
        if ((gid == groupId || groupIds.count(gid)) && MatchesFilter(*vehicle, onlineMask, typeMask))
            vehicleIdnos.insert(vehicleIdnos.end(), idno);
    }
}

void CVehicleBaseMgr::CollectVehicleMap(VehicleMap& out, uint32_t onlineMask, uint32_t typeMask,
                                        const std::set<int32_t>* groupIds) const {
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles) {
        // A null set means no limit by group, while an empty set lets no vehicle through.
        if (groupIds != nullptr && groupIds->count(vehicle->GetGroupId()) == 0) continue;
        if (MatchesFilter(*vehicle, onlineMask, typeMask)) out.emplace_hint(out.end(), idno, vehicle);
    }
}

// The caller already holds m_lock. An unknown group gives an empty name.
QString CVehicleBaseMgr::GroupNameLocked(int32_t groupId) const {
    auto it = m_groups.find(groupId);
    return it == m_groups.end() ? QString() : it->second->GetDisplayName();
}

// The text must come in lower case, as only the vehicle's side is lowered here. A null group name
// skips that test, and an empty text matches every vehicle.
bool CVehicleBaseMgr::MatchesText(const CVehicleBase& vehicle, const QString& lowerText, const QString* groupName) {
    auto has = [&](const QString& hay) { return hay.toLower().contains(lowerText); };
    return (groupName != nullptr && has(*groupName)) || has(vehicle.GetTextE()) || has(vehicle.GetShortText()) ||
           has(vehicle.GetDisplayName()) || has(vehicle.GetDeviceText()) || has(vehicle.GetTextF());
}

void CVehicleBaseMgr::SearchText(const QString& text, VehicleMap& out) const {
    const QString needle = text.toLower();
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles) {
        // Looked up apart from the name, so that a vehicle without a known group passes null
        // rather than an empty name.
        const bool hasGroup = m_groups.count(vehicle->GetGroupId()) != 0;
        const QString group = hasGroup ? GroupNameLocked(vehicle->GetGroupId()) : QString();
        if (MatchesText(*vehicle, needle, hasGroup ? &group : nullptr)) out.emplace(idno, vehicle);
    }
}

// One matching field is enough, and case counts, unlike in MatchesText. Empty fields are skipped
// because every string contains the empty one; with all four empty, every vehicle matches. The
// third field also searches the group name.
bool CVehicleBaseMgr::MatchesFields(const CVehicleBase& vehicle, const QString& a, const QString& b, const QString& c,
                                    const QString& d, const QString& groupName) {
    if (a.isEmpty() && b.isEmpty() && c.isEmpty() && d.isEmpty()) return true;
    if (!a.isEmpty() && vehicle.GetShortText().contains(a)) return true;
    if (!b.isEmpty() && vehicle.GetTextF().contains(b)) return true;
    if (!c.isEmpty() && (vehicle.GetTextE().contains(c) || groupName.contains(c))) return true;
    return !d.isEmpty() && vehicle.GetDeviceText().contains(d);
}

void CVehicleBaseMgr::SearchFields(const QString& a, const QString& b, const QString& c, const QString& d,
                                   VehicleMap& out) const {
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles)
        if (MatchesFields(*vehicle, a, b, c, d, GroupNameLocked(vehicle->GetGroupId()))) out.emplace(idno, vehicle);
}

int CVehicleBaseMgr::GetVehicleCount() const {
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_vehicles.size());
}

void CVehicleBaseMgr::CountStatus(int& total, int& online, int& lost, int& alarm) const {
    total = online = lost = alarm = 0;
    // One reading of the clock serves the whole fleet, so all vehicles are judged against the same
    // moment.
    const model::LostClock clock = model::LostClock::Now();
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles) {
        ++total;
        if (vehicle->IsLost(clock)) ++lost;
        // Lost is counted before this test and so includes offline vehicles; alarms are counted
        // for online ones only.
        if (!vehicle->IsOnline()) continue;
        ++online;
        QString normal, alarmText, extra;
        const auto device = vehicle->GetMainDevice();
        model::GetVehicleStatusTexts(vehicle->GetStatus().Gps(), device.get(), normal, alarmText, extra, false);
        if (!alarmText.isEmpty()) ++alarm;
    }
}

// Read this before gathering what goes into Prepare: read later, it would hide a change made in
// the meantime from SwapIn.
uint64_t CVehicleBaseMgr::GetGeneration() const {
    CAutoLock guard(&m_lock);
    return m_generation;
}

void CVehicleBaseMgr::CountVehicles(int& total, int& online, int& lost, int& diskFault) const {
    total = online = lost = diskFault = 0;
    const model::LostClock clock = model::LostClock::Now();
    CAutoLock guard(&m_lock);
    for (const auto& [idno, vehicle] : m_vehicles) {
        ++total;
        if (vehicle->IsOnline()) ++online;
        if (vehicle->IsLost(clock)) ++lost;
        QString faults;
        // Counts vehicles, not faults, and offline ones too; it takes both a true result and a
        // text.
        if (vehicle->GetDiskFaultText(faults) && !faults.isEmpty()) ++diskFault;
    }
}
