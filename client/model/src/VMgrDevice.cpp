/*
 * Registry of devices, indexed by id and by idno, with a ready-made idno array and device list
 * beside the two maps. Writers build complete replacements outside the data lock, and Install then
 * swaps them in together, so readers see either the old set or the new one. A merge lock keeps
 * writers apart and is taken before the data lock. Each installation raises a generation number,
 * which lets a replacement prepared earlier be refused when the registry has changed since.
 */
#include "model/VMgrDevice.h"

#include <algorithm>
#include <cstring>

#include "model/DevBase.h"
#include "model/FactoryDevice.h"
#include "model/VehicleBaseMgr.h"

using namespace model;

std::shared_ptr<CDevBase> CloneDevice(const CDevBase& source) {
    std::shared_ptr<CDevBase> clone = g_FactoryDevice.Create(source.GetDevType());
    // A type the factory cannot build gives null, and callers have to leave that device out.
    if (!clone) return nullptr;
    clone->SetDevInfo(source.GetDevInfo());
    clone->SetOnline(source.IsOnline());
    clone->UpdateStatus(source.GetStatus(), true);
    return clone;
}

std::string DeviceRenames::IdnoOf(const CDevBase& device) const {
    // Renames are keyed by the object's address, so they apply to that very object and not to a
    // clone of it.
    const auto renamed = idnos.find(&device);
    return renamed == idnos.end() ? device.GetIdno() : renamed->second;
}

DeviceIdnoArray MakeIdnoArray(const DeviceIdMap& devices, const DeviceRenames& renames) {
    auto entries = std::make_shared<std::vector<DeviceIdnoEntry>>();
    entries->reserve(devices.size());
    for (const auto& [id, device] : devices) {
        DeviceIdnoEntry& entry = entries->emplace_back();  // zeroed
        const std::string idno = renames.IdnoOf(*device);
        // At most one byte less than the entry is copied. As the entry starts zeroed, the text
        // stays terminated even when a long idno is cut.
        std::memcpy(entry.data(), idno.data(), std::min(idno.size(), entry.size() - 1));
    }
    return entries;
}

CVMgrDevice::~CVMgrDevice() {
    Clear();
}

void CVMgrDevice::Merge(const DeviceIdMap& devices) {
    // As the vehicle registry's merge: the maps of a whole fleet are made beside the lock, which is held only to read
    // what the registry holds and to swap the result in.
    CAutoLock merging(&m_mergeLock);
    DeviceIdMap current;
    int loadCounter = 0;
    {
        CAutoLock guard(&m_lock);
        current = m_idMap;
        loadCounter = m_loadCounter;
    }
    DeviceIdMap next;
    // On the first load the given objects themselves join what is held, and an id already present
    // keeps its object. Later loads start from an empty map, so devices missing from the input
    // drop out.
    if (loadCounter == 0) {
        next = std::move(current);
        for (const auto& [id, device] : devices) {
            if (!device) continue;
            // Its object itself: a download's, whose notes to the fleet counter start before the registry shows it.
            device->SetChangesNoted(true);
            next.emplace(id, device);
        }
    } else {
        for (const auto& [id, device] : devices) {
            if (!device) continue;
            auto found = current.find(id);
            if (found == current.end()) {
                if (auto clone = CloneDevice(*device)) next.emplace(id, std::move(clone));
                continue;
            }
            // A known device is refreshed in place and its object kept, so pointers held elsewhere
            // go on showing current data. Only new ids get a clone.
            CDevBase& target = *found->second;
            target.SetDevInfo(device->GetDevInfo());
            target.UpdateStatus(device->GetStatus(), true);
            target.SetOnline(device->IsOnline());
            next.emplace(id, found->second);
        }
    }
    // Built after the refresh above, so changed idnos are indexed under their new text. If two
    // devices share an idno, the first one met keeps it.
    DeviceIdnoMap idnos;
    for (const auto& [id, device] : next) idnos.emplace(device->GetIdno(), device);
    Lists lists = MakeLists(next);
    CAutoLock guard(&m_lock);
    Install(next, idnos, lists);
    m_loadCounter = 1;
    // What the registry held before goes with the locals, after the lock.
}

void CVMgrDevice::MergeHandedOver(DeviceIdMap&& devices, DeviceIdnoMap&& idnos, DeviceIdnoArray idnoArray) {
    {
        // The merge lock is held from the test for emptiness to the installation, so no other
        // writer can fill the registry in between.
        CAutoLock merging(&m_mergeLock);
        bool empty = false;
        {
            CAutoLock guard(&m_lock);
            empty = m_loadCounter == 0 && m_idMap.empty();
        }
        if (empty) {
            DeviceIdMap ids;
            DeviceIdnoMap byIdno;
            // The swaps empty the caller's maps, as the clear calls do on the other path.
            ids.swap(devices);
            byIdno.swap(idnos);
            // A list made before an empty entry was dropped names another set of devices.
            if (std::erase_if(ids, [](const auto& entry) { return !entry.second; }) != 0) idnoArray.reset();
            std::erase_if(byIdno, [](const auto& entry) { return !entry.second; });
            for (const auto& [id, device] : ids) device->SetChangesNoted(true);
            Lists lists = MakeLists(ids, std::move(idnoArray));
            CAutoLock guard(&m_lock);
            Install(ids, byIdno, lists);
            m_loadCounter = 1;
            return;
        }
    }
    // The merge lock has been released by now; Merge takes it itself and reads the load state
    // afresh.
    Merge(devices);
    devices.clear();
    idnos.clear();
}

// Works on the passed map alone, so it can run without the registry's locks. Every entry must hold
// a device, since they are dereferenced unchecked.
CVMgrDevice::Content CVMgrDevice::Prepare(DeviceIdMap devices, const DeviceRenames& renames) {
    Content content{std::move(devices), {}, {}};
    for (const auto& [id, device] : content.ids) content.idnos.emplace(renames.IdnoOf(*device), device);
    content.lists = MakeLists(content.ids, MakeIdnoArray(content.ids, renames));
    return content;
}

bool CVMgrDevice::SwapIn(Content& content, uint64_t generation) {
    CAutoLock merging(&m_mergeLock);
    CAutoLock guard(&m_lock);
    // The caller passes the generation its content was based on. On a mismatch nothing is swapped
    // and the content remains the caller's; on success it comes back holding the former registry.
    if (m_generation != generation) return false;
    Install(content.ids, content.idnos, content.lists);
    m_loadCounter = 1;
    return true;
}

CVMgrDevice::Lists CVMgrDevice::MakeLists(const DeviceIdMap& ids, DeviceIdnoArray idnos) {
    auto devices = std::make_shared<std::vector<std::shared_ptr<CDevBase>>>();
    devices->reserve(ids.size());
    for (const auto& [id, device] : ids) devices->push_back(device);
    // A supplied array is used only when its length fits the map; otherwise it is rebuilt. Both
    // lists follow the map's order, so equal positions mean the same device.
    if (!idnos || idnos->size() != ids.size()) idnos = MakeIdnoArray(ids);
    return {std::move(idnos), std::move(devices)};
}

// The caller must hold the data lock. The previous content comes back through the arguments, which
// lets its last references be released later.
void CVMgrDevice::Install(DeviceIdMap& ids, DeviceIdnoMap& idnos, Lists& lists) {
    m_idMap.swap(ids);
    m_idnoMap.swap(idnos);
    m_idnoArray.swap(lists.idnos);
    m_list.swap(lists.devices);
    ++m_generation;
}

DeviceIdMap CVMgrDevice::CopyIdMap() const {
    CAutoLock guard(&m_lock);
    return m_idMap;
}

void CVMgrDevice::MergeFrom(const CVMgrDevice& other) {
    if (&other == this) return;
    // The copy is taken and the other registry's lock released before this one locks, so two
    // registries merging from each other cannot deadlock.
    Merge(other.CopyIdMap());
}

void CVMgrDevice::CopyTo(CVMgrDevice& target) const {
    if (&target == this) return;
    DeviceIdMap ids;
    DeviceIdnoMap idnos;
    {
        CAutoLock guard(&m_lock);
        for (const auto& [id, device] : m_idMap) {
            auto copy = g_FactoryDevice.Create(device->GetDevType());
            // Devices of a type the factory cannot build are left out of the target.
            if (!copy) continue;
            copy->SetDevInfo(device->GetDevInfo());
            copy->SetOnline(device->IsOnline());
            copy->SetUserData(device->GetUserData());
            ids.emplace(id, std::move(copy));
            idnos.emplace(device->GetIdno(), device);
        }
    }
    // The source lock is already released here, so the locks of both registries are never held
    // together.
    Lists lists = MakeLists(ids);
    CAutoLock merging(&target.m_mergeLock);
    CAutoLock guard(&target.m_lock);
    target.Install(ids, idnos, lists);
}

int CVMgrDevice::Clear() {
    DeviceIdMap ids;
    DeviceIdnoMap idnos;
    // Makes empty lists rather than null pointers, so readers can still use what they get after a
    // clear.
    Lists lists = MakeLists({});
    {
        CAutoLock merging(&m_mergeLock);
        CAutoLock guard(&m_lock);
        Install(ids, idnos, lists);
    }
    // The last references go outside the lock.
    return 1;
}

std::shared_ptr<CDevBase> CVMgrDevice::FindDeviceByIdno(std::string_view devIdno) const {
    CAutoLock guard(&m_lock);
    auto it = m_idnoMap.find(devIdno);
    return it == m_idnoMap.end() ? nullptr : it->second;
}

std::shared_ptr<CDevBase> CVMgrDevice::FindDeviceById(int32_t devId) const {
    CAutoLock guard(&m_lock);
    auto it = m_idMap.find(devId);
    return it == m_idMap.end() ? nullptr : it->second;
}

bool CVMgrDevice::MatchesFilter(const CDevBase& device, uint32_t onlineMask, uint32_t typeMask, uint32_t stateMask) {
    const bool online = device.IsOnline() != 0;
    // Bit 0x1 admits online devices and 0x10 offline ones, so 0x11 admits both. A device must also
    // pass the type mask and share a bit with the state mask.
    const bool onlinePass = online ? (onlineMask & 0x1) != 0 : (onlineMask & 0x10) != 0;
    return onlinePass && TypeMaskAccepts(device.GetDevType(), typeMask) &&
           (stateMask & static_cast<uint32_t>(device.GetStateCode())) != 0;
}

size_t CVMgrDevice::CollectDeviceIds(DeviceIdMap& out, uint32_t onlineMask, uint32_t typeMask,
                                     uint32_t stateMask) const {
    CAutoLock guard(&m_lock);
    for (const auto& [id, device] : m_idMap) {
        if (MatchesFilter(*device, onlineMask, typeMask, stateMask)) out.emplace(id, device);
    }
    // Counts everything in the map, including entries the caller had there before.
    return out.size();
}

size_t CVMgrDevice::CountDevices(uint32_t onlineMask, uint32_t typeMask, uint32_t stateMask) const {
    CAutoLock guard(&m_lock);
    return static_cast<size_t>(std::count_if(m_idMap.begin(), m_idMap.end(), [&](const auto& entry) {
        return MatchesFilter(*entry.second, onlineMask, typeMask, stateMask);
    }));
}

// The caller shares the current array. A later installation replaces the registry's pointer, not
// this array, so it can be read without the lock.
DeviceIdnoArray CVMgrDevice::GetIdnoArray() const {
    CAutoLock guard(&m_lock);
    return m_idnoArray;
}

SharedDeviceList CVMgrDevice::ShareDeviceList() const {
    CAutoLock guard(&m_lock);
    return m_list;
}

void CVMgrDevice::CollectStatus(std::map<int32_t, VehiStatusRecord>& out) const {
    CAutoLock guard(&m_lock);
    for (const auto& [id, device] : m_idMap) out.emplace(id, device->GetStatus());
}

// Read this before preparing new content and hand it to SwapIn, which compares it.
uint64_t CVMgrDevice::GetGeneration() const {
    CAutoLock guard(&m_lock);
    return m_generation;
}

int CVMgrDevice::GetDeviceCount() const {
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_idMap.size());
}
