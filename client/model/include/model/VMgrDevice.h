#pragma once

// The registry of every device of the logged-in user, by device id (owning) and by device IDNO (index).
// One global instance (g_VMgrDevice) is filled by the after-login loader and merged again on every
// reload; dialogs keep local copies (CopyTo).
//
// Devices are handed out as shared references: a device dropped by a later merge stays valid for as long
// as a holder keeps its reference.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/AutoLock.h"
#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "model/ModelRecords.h"

class CDevBase;

using DeviceIdMap = std::map<int32_t, std::shared_ptr<CDevBase>>;                     // device id -> device
using DeviceIdnoMap = std::map<std::string, std::shared_ptr<CDevBase>, std::less<>>;  // device IDNO -> device
using DeviceIdnoEntry = std::array<char, 32>;  // NUL-terminated device IDNO, at most 31 characters
// The entries lie one after the other, 32 bytes each, as the network library takes them. Shared and never changed:
// a fleet's list (12.8 MB at 400,000 devices) is handed on without a copy.
using DeviceIdnoArray = std::shared_ptr<const std::vector<DeviceIdnoEntry>>;
using SharedDeviceList = std::shared_ptr<const std::vector<std::shared_ptr<CDevBase>>>;  // shared, never changed

// The IDNOs that devices are to hold where they differ from those they hold now: a reload writes the download's records
// into the devices that stay at its swap, and what it makes beforehand names them by these.
struct DeviceRenames {
    std::unordered_map<const CDevBase*, std::string> idnos;
    std::string IdnoOf(const CDevBase& device) const;
};

// The IDNOs of the devices in the map's (id) order.
DeviceIdnoArray MakeIdnoArray(const DeviceIdMap& devices, const DeviceRenames& renames = {});

// A copy of a device made by the device factory for its type: record (with its number sets), online
// value and status. The copy shares nothing with the source.
std::shared_ptr<CDevBase> CloneDevice(const CDevBase& source);

class CVMgrDevice : public CStaticObject<CVMgrDevice> {
public:
    CVMgrDevice() = default;
    ~CVMgrDevice() override;

    // Merges a downloaded device map; the argument stays the caller's. The first merge takes the downloaded
    // objects themselves (one object per device for the download, its vehicle and this registry); later
    // merges delete devices missing from the download, update known ones in place and insert clones of new
    // ones. An IDNO shared by two devices keeps the one with the lower id.
    void Merge(const DeviceIdMap& devices);
    // As Merge, for a download's maps that nobody else holds: the first load into an empty registry takes the maps
    // themselves (the IDNO map keeping the lower id of a shared IDNO, as Merge's does) instead of making them anew.
    // Both are left empty. The IDNO list made of these devices already (MakeIdnoArray), if one was, is shared as the
    // registry's own instead of made again.
    void MergeHandedOver(DeviceIdMap&& devices, DeviceIdnoMap&& idnos, DeviceIdnoArray idnoArray = nullptr);
    void MergeFrom(const CVMgrDevice& other);
    // Fills a local registry with copies (record, online value, user data) by id; its IDNO index refers
    // to this registry's devices.
    void CopyTo(CVMgrDevice& target) const;
    int Clear();

    std::shared_ptr<CDevBase> FindDeviceByIdno(std::string_view devIdno) const;
    std::shared_ptr<CDevBase> FindDeviceById(int32_t devId) const;
    // Devices (id order) passing the filter; returns the size of the out map. Online mask 0x1 online,
    // 0x10 offline; type mask as the vehicle registry's; the state mask must share a bit with the
    // device's state code.
    size_t CollectDeviceIds(DeviceIdMap& out, uint32_t onlineMask, uint32_t typeMask, uint32_t stateMask) const;
    // How many devices pass the same filter (nothing copied: the status strip counts every second).
    size_t CountDevices(uint32_t onlineMask, uint32_t typeMask, uint32_t stateMask) const;
    // Every device IDNO in id order: made with each set of devices the registry takes, beside its lock, so that the
    // UI thread takes a whole fleet's list at no cost.
    DeviceIdnoArray GetIdnoArray() const;
    // Every device in id order, made and shared the same way: a walk over the fleet in slices starts at no cost.
    SharedDeviceList ShareDeviceList() const;
    // Every device's status record by id.
    void CollectStatus(std::map<int32_t, model::VehiStatusRecord>& out) const;
    int GetDeviceCount() const;
    // Changes whenever the registry takes another set of devices (every merge, copy into it and clear), so a
    // count kept from the changes knows when to count afresh.
    uint64_t GetGeneration() const;
    static bool MatchesFilter(const CDevBase& device, uint32_t onlineMask, uint32_t typeMask, uint32_t stateMask);

    struct Lists {
        DeviceIdnoArray idnos;
        SharedDeviceList devices;
    };
    // The registry's whole content, made beside it and swapped in at once, as the vehicle registry's: the IDNO index
    // names the device of the lower id of a shared IDNO, as a merge's does.
    struct Content {
        DeviceIdMap ids;
        DeviceIdnoMap idnos;
        Lists lists;
    };
    // renames: the IDNOs the devices will hold once the content is in, where they differ from those they hold now.
    static Content Prepare(DeviceIdMap devices, const DeviceRenames& renames = {});
    // As CVehicleBaseMgr::SwapIn.
    bool SwapIn(Content& content, uint64_t generation);
    // As CVehicleBaseMgr::ContentLock.
    CMutexLock& ContentLock() { return m_mergeLock; }

private:
    DeviceIdMap CopyIdMap() const;
    // The shared lists of a set of devices, made without the registry's lock; idnos: their IDNO list, if made already.
    static Lists MakeLists(const DeviceIdMap& ids, DeviceIdnoArray idnos = nullptr);
    // Swaps a set of devices in with its IDNO index and lists (they take the old ones); call with both locks held.
    void Install(DeviceIdMap& ids, DeviceIdnoMap& idnos, Lists& lists);

    // Held by whoever replaces the content (merge, copy into, clear) for the whole of the work, before m_lock.
    CMutexLock m_mergeLock;
    mutable CMutexLock m_lock;  // guards the members below
    DeviceIdnoMap m_idnoMap;
    DeviceIdMap m_idMap;
    DeviceIdnoArray m_idnoArray = MakeIdnoArray({});
    SharedDeviceList m_list = std::make_shared<const std::vector<std::shared_ptr<CDevBase>>>();
    int m_loadCounter = 0;
    uint64_t m_generation = 0;
};

extern CVMgrDevice g_VMgrDevice;
