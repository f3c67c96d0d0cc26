#include "model/FleetReload.h"

#include <string>
#include <typeinfo>
#include <utility>

#include "foundation/AutoLock.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/VehicleBase.h"

namespace {
// Items between two asks whether the work is still wanted.
constexpr size_t kItemsPerAsk = 4096;
}  // namespace

CFleetReload::CFleetReload(std::shared_ptr<CFleetDownload> download) : m_download(std::move(download)) {}

CFleetReload::~CFleetReload() = default;

void CFleetReload::Reset() {
    m_vehicles = {};
    m_devices = {};
    m_vehicleChanges.clear();
    m_deviceChanges.clear();
    m_groupChanges.clear();
    m_newVehicles.clear();
    m_newDevices.clear();
    m_built = false;
}

bool CFleetReload::Build(const CVehicleBaseMgr& vehicles, const CVMgrDevice& devices,
                         const std::function<bool()>& stopped) {
    Reset();
    if (!m_download) return false;
    // The generations before the content: a content put in after them is seen at the swap.
    m_vehicleGeneration = vehicles.GetGeneration();
    m_deviceGeneration = devices.GetGeneration();
    const SharedVehicleList current = vehicles.ShareVehicleList();      // IDNO order, as the download's map
    const SharedDeviceList currentDevices = devices.ShareDeviceList();  // id order, as the download's map
    GroupMap currentGroups;
    vehicles.GetGroups(currentGroups);
    size_t done = 0;
    const auto ask = [&] { return ++done % kItemsPerAsk == 0 && stopped(); };

    // The lists and indexes are made now, of what the objects that stay will hold once the swap wrote the download's
    // records into them: a device renumbered is listed under its new IDNO, a vehicle re-created under its new id.
    CVehicleBaseMgr::AfterSwap afterSwap;
    DeviceIdMap nextDevices;
    auto kept = currentDevices->begin();
    for (const auto& [id, device] : m_download->Devices()) {
        if (ask()) return false;
        if (!device) continue;
        while (kept != currentDevices->end() && (*kept)->GetId() < id) ++kept;
        // A device of another type may be another kind of object (the factory's): then it comes anew, as at a login.
        if (kept == currentDevices->end() || (*kept)->GetId() != id || typeid(**kept) != typeid(*device)) {
            m_newDevices.push_back(device);
            nextDevices.emplace_hint(nextDevices.end(), id, device);
            continue;
        }
        // The download carries no status unless one came with it: the kept one is newer then.
        if ((*kept)->GetDevInfo().bytes != device->GetDevInfo().bytes || device->HasValidStatusTime()) {
            m_deviceChanges.push_back({*kept, device});
            if (std::string idno = device->GetIdno(); idno != (*kept)->GetIdno())
                afterSwap.deviceRenames.idnos.emplace(kept->get(), std::move(idno));
        }
        nextDevices.emplace_hint(nextDevices.end(), id, *kept);
    }

    VehicleMap next;
    auto stays = current->begin();
    for (const auto& [idno, vehicle] : m_download->Vehicles()) {
        if (ask()) return false;
        if (!vehicle) continue;
        // Its devices as the next fleet holds them: a device that stays is the registry's object.
        std::vector<std::shared_ptr<CDevBase>> deviceList;
        vehicle->ForEachDevice([&](const DevicePtr& device) {
            const auto found = nextDevices.find(device->GetId());
            if (found != nextDevices.end()) deviceList.push_back(found->second);
        });
        while (stays != current->end() && (*stays)->GetIdno() < idno) ++stays;
        if (stays == current->end() || (*stays)->GetIdno() != idno) {
            // Nobody else sees the download's objects: the new vehicle takes its list now.
            vehicle->SetDevices(deviceList);
            m_newVehicles.push_back(vehicle);
            next.emplace_hint(next.end(), idno, vehicle);
            continue;
        }
        const std::shared_ptr<CVehicleBase>& target = *stays;
        VehicleChange change;
        change.target = target;
        change.source = vehicle;
        change.info = target->GetInfo().bytes != vehicle->GetInfo().bytes;
        if (const int32_t id = vehicle->GetId(); change.info && id != target->GetId())
            afterSwap.ids.emplace(target.get(), id);
        change.status = vehicle->HasValidStatusTime();
        change.devices = target->CopyDevices() != deviceList;
        if (change.devices) change.deviceList = std::move(deviceList);
        if (change.info || change.status || change.devices) m_vehicleChanges.push_back(std::move(change));
        next.emplace_hint(next.end(), idno, target);
    }

    GroupMap nextGroups;
    for (const auto& [id, group] : m_download->Groups()) {
        if (!group) continue;
        const auto found = currentGroups.find(id);
        if (found == currentGroups.end()) {
            nextGroups.emplace_hint(nextGroups.end(), id, group);
            continue;
        }
        if (found->second->GetInfo().bytes != group->GetInfo().bytes) m_groupChanges.push_back({found->second, group});
        nextGroups.emplace_hint(nextGroups.end(), id, found->second);
    }
    if (stopped()) return false;

    for (const VehicleChange& change : m_vehicleChanges) {
        if (change.devices) afterSwap.devices.emplace(change.target.get(), &change.deviceList);
    }
    m_devices = CVMgrDevice::Prepare(std::move(nextDevices), afterSwap.deviceRenames);
    m_vehicles = CVehicleBaseMgr::Prepare(std::move(next), std::move(nextGroups), afterSwap);
    m_built = true;
    return true;
}

bool CFleetReload::SwapInto(CVehicleBaseMgr& vehicles, CVMgrDevice& devices) {
    // No other content comes into either registry from the check to the swaps: both hold what the build saw, or
    // nothing is written.
    CAutoLock holdVehicles(&vehicles.ContentLock());
    CAutoLock holdDevices(&devices.ContentLock());
    if (!m_built || vehicles.GetGeneration() != m_vehicleGeneration || devices.GetGeneration() != m_deviceGeneration)
        return false;
    // The fleet counter counts the registries afresh from here: what is new notes its changes from now on.
    for (const auto& device : m_newDevices) device->SetChangesNoted(true);
    for (const auto& vehicle : m_newVehicles) vehicle->SetChangesNoted(true);
    for (const DeviceChange& change : m_deviceChanges) {
        change.target->SetDevInfo(change.source->GetDevInfo());
        change.target->UpdateStatus(change.source->GetStatus(), true);
    }
    for (const VehicleChange& change : m_vehicleChanges) {
        if (change.info) change.target->SetInfo(change.source->GetInfo());
        if (change.status) change.target->UpdateStatus(change.source->GetStatus(), true);
        if (change.devices) change.target->SetDevices(change.deviceList);
    }
    for (const GroupChange& change : m_groupChanges) change.target->SetInfo(change.source->GetInfo());
    const bool vehiclesIn = vehicles.SwapIn(m_vehicles, m_vehicleGeneration);
    const bool devicesIn = devices.SwapIn(m_devices, m_deviceGeneration);
    m_built = false;
    return vehiclesIn && devicesIn;
}
