#pragma once

// The registry of the fleet as the logged-in user sees it: groups by id and vehicles by vehicle IDNO, each
// vehicle with its own devices. One global instance (g_VehicleBaseMgr) is filled by the after-login loader;
// dialogs make local copies (CopyTo).
//
// Objects are handed out as shared references: a vehicle or group dropped by a later merge stays valid for
// as long as a holder keeps its reference (it is no longer in the registry).
//
// Lock order: the merge lock, then the registry lock, then a vehicle's lock (device lookups, merges), never the
// reverse. A merge updates the vehicles it keeps (under their own locks) before the registry's lock is taken.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"

class CVehicleBase;
class CDevBase;
class CDevGroup;

using VehicleMap = std::map<std::string, std::shared_ptr<CVehicleBase>, std::less<>>;         // vehicle IDNO -> vehicle
using SharedVehicleList = std::shared_ptr<const std::vector<std::shared_ptr<CVehicleBase>>>;  // shared, never changed
using GroupMap = std::map<int32_t, std::shared_ptr<CDevGroup>>;                               // group id -> group
using GroupRecordMap = std::map<int32_t, model::DevListGroup>;

class CVehicleBaseMgr : public CStaticObject<CVehicleBaseMgr> {
public:
    CVehicleBaseMgr() = default;
    ~CVehicleBaseMgr() override;

    // Merges a downloaded fleet (see the class comment of the loader); the argument maps stay the caller's
    // and their vehicles are cloned (MergeHandedOver takes them). The first merge inserts, and its vehicles take the
    // downloaded device objects themselves (the registry starts empty, so nobody holds older ones); later merges also
    // delete vehicles missing from the download and update the rest with clones of the downloaded devices, since
    // holders keep the objects they replace. Groups are replaced by the downloaded set on every merge.
    void Merge(const VehicleMap& vehicles, const GroupMap& groups);
    // As Merge, for a fleet that nobody else holds (the loader's download, handed over whole): a first merge takes its
    // vehicle objects themselves instead of clones, and turns their notes to the fleet counter on. The map is left
    // empty.
    void MergeHandedOver(VehicleMap&& vehicles, const GroupMap& groups);
    // Fills an empty local registry with copies of every vehicle (record and online value) and group.
    void CopyTo(CVehicleBaseMgr& target) const;
    int Clear();

    std::shared_ptr<CVehicleBase> FindVehicleByIdno(std::string_view vehicleIdno) const;
    // Through the id index (the first vehicle in IDNO order holding the id).
    std::shared_ptr<CVehicleBase> FindVehicleById(int32_t vehicleId) const;
    std::shared_ptr<CVehicleBase> FindVehicleByName(const QString& displayName) const;
    // The first vehicle (IDNO order) that has a device with this device IDNO (exact bytes), through the
    // device-IDNO index that every merge rebuilds (status batches and running records look up thousands a
    // second). A device given to a registered vehicle outside a merge is found after the next merge.
    std::shared_ptr<CVehicleBase> FindVehicleByDevIdno(std::string_view devIdno) const;
    // The same by device id, through the device-id index (each tree item's icon asks it); a device the index
    // does not place on a vehicle holding it is searched for vehicle by vehicle.
    std::shared_ptr<CVehicleBase> FindVehicleByDevId(int32_t devId) const;
    std::shared_ptr<CDevBase> GetMainDeviceByIdno(std::string_view vehicleIdno) const;
    std::shared_ptr<CDevBase> GetMainDevice(int32_t vehicleId) const;
    std::shared_ptr<CDevGroup> FindGroup(int32_t groupId) const;
    // Replaces the caller's map with the group map; returns its size.
    size_t GetGroups(GroupMap& out) const;
    // Replaces the caller's map with the vehicle map (shared references); returns its size.
    size_t GetVehicles(VehicleMap& out) const;
    // Every vehicle in IDNO order: made with each set of vehicles the registry takes, beside its lock, so that a walk
    // over a large fleet in slices starts at no cost.
    SharedVehicleList ShareVehicleList() const;
    // The same as a list of the caller's own.
    std::vector<std::shared_ptr<CVehicleBase>> CopyVehicleList() const;
    // The group's record, its ancestors (parent chain; a cycle in the data ends the walk) and its whole
    // sub-tree. False, outputs untouched, when the group is unknown.
    bool GetGroupTree(int32_t groupId, model::DevListGroup& group, GroupRecordMap& ancestors,
                      GroupRecordMap& subTree) const;
    // Vehicle IDNOs of the vehicles passing the filter; returns the size of the set.
    size_t CollectVehicles(std::set<std::string>& vehicleIdnos, uint32_t onlineMask, uint32_t typeMask) const;
    void CollectVehiclesOfGroups(int32_t groupId, const std::set<int32_t>& groupIds,
                                 std::set<std::string>& vehicleIdnos, uint32_t onlineMask, uint32_t typeMask) const;
    // The vehicles passing the filter, and when groupIds is given only those of these groups, added to the caller's
    // map in one walk (no look-up of each IDNO afterwards).
    void CollectVehicleMap(VehicleMap& out, uint32_t onlineMask, uint32_t typeMask,
                           const std::set<int32_t>* groupIds = nullptr) const;
    // Vehicles whose group name, text E, short text, display name, device text or text F contains the text
    // (without regard to case).
    void SearchText(const QString& text, VehicleMap& out) const;
    // One vehicle as SearchText judges it, for a search of a copy of the fleet in parts: lowerText is the text in
    // lower case, groupName the name of the vehicle's group (null when the registry holds no such group).
    static bool MatchesText(const CVehicleBase& vehicle, const QString& lowerText, const QString* groupName);
    // The first matching of: A in the short text, B in text F, C in text E or the group name, D in the
    // device text (case-sensitive); every vehicle when all four are empty.
    void SearchFields(const QString& a, const QString& b, const QString& c, const QString& d, VehicleMap& out) const;
    // One vehicle as SearchFields judges it; groupName as for MatchesText (an unknown group has the empty name).
    static bool MatchesFields(const CVehicleBase& vehicle, const QString& a, const QString& b, const QString& c,
                              const QString& d, const QString& groupName);
    int GetVehicleCount() const;
    // Totals of vehicles, online ones, lost ones and online ones with a disk fault (the disk-fault test of
    // CVehicleBase; 0 while none is installed).
    void CountVehicles(int& total, int& online, int& lost, int& diskFault) const;
    // Totals for the status strip: vehicles, online ones, lost ones and online ones whose status gives an
    // alarm text (the status lists of their main device).
    void CountStatus(int& total, int& online, int& lost, int& alarm) const;
    // Changes whenever the registry takes another set of vehicles or devices (every merge, copy into it and
    // clear), so a count kept from the changes knows when to count afresh.
    uint64_t GetGeneration() const;
    // Online mask: 0x1 accepts online vehicles, 0x10 offline ones. Type mask: type 1 needs 0x1, 3 needs
    // 0x10, 2 needs 0x100, 4 needs 0x1000; other types never pass.
    static bool MatchesFilter(const CVehicleBase& vehicle, uint32_t onlineMask, uint32_t typeMask);

    // What a registry clone of a vehicle holds of the source's devices.
    enum class CloneDevices { Copies, Shared };
    // A registry clone of a downloaded vehicle: IDNO key, record, online value, status, and clones of its
    // devices or (Shared) the source's device objects themselves.
    static std::shared_ptr<CVehicleBase> CloneVehicle(const CVehicleBase& source,
                                                      CloneDevices devices = CloneDevices::Copies);

    // Each index names a vehicle by its place in the list: a fleet's indexes take no reference of each vehicle and
    // smaller entries.
    struct Indexes {
        std::unordered_map<int32_t, uint32_t> byId;
        std::unordered_map<std::string, uint32_t> byDevIdno;
        std::unordered_map<int32_t, uint32_t> byDevId;
        SharedVehicleList list = std::make_shared<const std::vector<std::shared_ptr<CVehicleBase>>>();
    };
    // A registry's whole content with its indexes: made beside the registry (Prepare, any thread) and swapped in at
    // once (SwapIn), so a reload of a large fleet holds the registry, and the UI thread, for a swap only.
    struct Content {
        VehicleMap vehicles;
        GroupMap groups;
        Indexes indexes;
    };
    // What the objects of a content will hold once it is in, where it differs from what they hold now (a reload's
    // objects that stay take the download's records and device lists at its swap): the indexes name them by it.
    struct AfterSwap {
        std::unordered_map<const CVehicleBase*, int32_t> ids;
        std::unordered_map<const CVehicleBase*, const std::vector<std::shared_ptr<CDevBase>>*> devices;
        DeviceRenames deviceRenames;
    };
    static Content Prepare(VehicleMap vehicles, GroupMap groups, const AfterSwap& afterSwap = {});
    // Swaps the content in when the registry still holds what it held at that generation (GetGeneration), and counts
    // it as loaded. The content then holds what the registry held, for its holder to free wherever it likes. False,
    // and nothing changed, when another content was put in meanwhile.
    bool SwapIn(Content& content, uint64_t generation);
    // Taken by whoever puts another content in: held, the generation stays (SwapIn takes it again), so a swap into two
    // registries checks both before it writes into either.
    CMutexLock& ContentLock() { return m_mergeLock; }

private:
    // Both merges; taken (the argument itself, when handed over): the first merge installs its vehicles themselves,
    // into an empty registry the map itself.
    void MergeFleet(const VehicleMap& vehicles, const GroupMap& groups, VehicleMap* taken);
    QString GroupNameLocked(int32_t groupId) const;
    // The indexes of a set of vehicles, made without the registry's lock.
    static Indexes BuildIndexes(const VehicleMap& vehicles, const AfterSwap& afterSwap = {});
    // Swaps the arguments in as the registry's content (they take the old one); call with m_lock held.
    void Install(VehicleMap& vehicles, GroupMap& groups, Indexes& indexes);

    // Held by whoever replaces the content (merge, copy into, clear) for the whole of the work, before m_lock: one
    // at a time, while readers take m_lock only for as long as a look-up or the final swap lasts.
    CMutexLock m_mergeLock;
    mutable CMutexLock m_lock;  // guards the members below
    int m_loadCounter = 0;
    uint64_t m_generation = 0;  // one more on every Install
    GroupMap m_groups;
    VehicleMap m_vehicles;
    std::unordered_map<int32_t, uint32_t> m_byId;  // the indexes: places in m_list
    std::unordered_map<std::string, uint32_t> m_byDevIdno;
    std::unordered_map<int32_t, uint32_t> m_byDevId;
    SharedVehicleList m_list = std::make_shared<const std::vector<std::shared_ptr<CVehicleBase>>>();
};

extern CVehicleBaseMgr g_VehicleBaseMgr;

// Type-mask test shared by both registries.
namespace model {
bool TypeMaskAccepts(int32_t devType, uint32_t typeMask);
}
