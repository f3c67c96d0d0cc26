/*
 * Builds a fleet from raw records in maps of its own, apart from the live registries, until
 * MergeInto or HandOverTo passes it on. Order matters: a device record is refused unless its
 * vehicle is already in, and a status record unless its device is. A record that cannot be parsed
 * or repeats a key returns false and leaves the earlier entry as it was.
 */
#include "model/FleetDownload.h"

#include <cstring>
#include <utility>

#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/DeriveDeviceRecord.h"
#include "model/FactoryDevice.h"
#include "model/FactoryVehicle.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"

using namespace model;

bool CFleetDownload::AddVehicleRecord(std::span<const uint8_t> bytes) {
    const auto record = ParseRecord<DevListVehicle>(bytes);
    if (!record) return false;
    const std::string idno(record->Idno());
    if (m_vehicles.count(idno)) return false;
    auto vehicle = g_FactoryVehicle.Create(record->DevType());
    if (!vehicle) return false;
    // Switched off before the record is written in, so that filling the object notes no changes; a
    // reload switches it on for new vehicles at its swap.
    vehicle->SetChangesNoted(false);
    vehicle->SetInfo(*record);
    vehicle->SetIdno(idno);
    m_vehicles.emplace(idno, vehicle);
    // Outside version 2 the vehicle record also yields its device. The result is not checked: the
    // vehicle stays even when that device id is already taken.
    if (g_SvrVersion.IsNotVersion2()) AddDevice(vehicle, DeriveDeviceRecord(*record));
    return true;
}

bool CFleetDownload::AddGroupRecord(std::span<const uint8_t> bytes) {
    const auto record = ParseRecord<DevListGroup>(bytes);
    if (!record || m_groups.count(record->Id())) return false;
    auto group = std::make_shared<CDevGroup>();
    group->SetInfo(*record);
    m_groups.emplace(record->Id(), std::move(group));
    return true;
}

bool CFleetDownload::AddDeviceRecord(std::span<const uint8_t> bytes) {
    const auto record = ParseRecord<DevListDevice>(bytes);
    if (!record) return false;
    auto vehicle = m_vehicles.find(record->VehicleIdno());
    if (vehicle == m_vehicles.end()) return false;
    return AddDevice(vehicle->second, *record);
}

bool CFleetDownload::AddDevice(const std::shared_ptr<CVehicleBase>& vehicle, const DevListDevice& record) {
    if (m_devices.count(record.Id())) return false;
    auto device = g_FactoryDevice.Create(record.DevType());
    if (!device) return false;
    device->SetChangesNoted(false);
    device->SetDevInfo(record);
    vehicle->AdoptDevice(device);
    m_devices.emplace(record.Id(), device);
    // The cached IDNO array no longer matches the devices; DeviceIdnos builds it again when next
    // asked.
    m_deviceIdnos.reset();
    // A shared IDNO names the device of the lower id, as in the device registry, which takes this map at the login.
    const auto [named, added] = m_devicesByIdno.emplace(std::string(record.Idno()), device);
    // With ids 7, 4 and 9 under one IDNO, arriving in that order, 4 replaces 7 and 9 changes
    // nothing.
    if (!added && record.Id() < named->second->GetId()) named->second = device;
    return true;
}

bool CFleetDownload::ApplyStatusRecord(std::span<const uint8_t> bytes) {
    const auto record = ParseRecord<VehiStatusRecord>(bytes);
    if (!record) return false;
    auto device = m_devicesByIdno.find(record->DevIdno());
    if (device == m_devicesByIdno.end()) return false;
    // Usually the vehicle's own device object as well: its update below then finds the record no longer
    // newer and leaves it.
    device->second->UpdateStatus(*record, true);
    // In version 2 the device names its vehicle; otherwise the device IDNO in the record is itself
    // the vehicle's key.
    const std::string key =
        g_SvrVersion.IsVersion2() ? device->second->GetVehicleIdno() : std::string(record->DevIdno());
    auto vehicle = m_vehicles.find(key);
    // False here does not mean untouched: the device has already taken the status.
    if (vehicle == m_vehicles.end()) return false;
    vehicle->second->UpdateStatus(*record, true);
    return true;
}

void CFleetDownload::MergeInto(CVehicleBaseMgr& vehicles, CVMgrDevice& devices) const {
    vehicles.Merge(m_vehicles, m_groups);
    devices.Merge(m_devices);
}

void CFleetDownload::HandOverTo(CVehicleBaseMgr& vehicles, CVMgrDevice& devices) {
    vehicles.MergeHandedOver(std::move(m_vehicles), m_groups);
    devices.MergeHandedOver(std::move(m_devices), std::move(m_devicesByIdno), std::move(m_deviceIdnos));
    // Puts the moved-from maps back into a known empty state and drops the groups, which were not
    // moved.
    Clear();
}

DeviceIdnoArray CFleetDownload::DeviceIdnos() {
    if (!m_deviceIdnos) m_deviceIdnos = MakeIdnoArray(m_devices);
    return m_deviceIdnos;
}

void CFleetDownload::Clear() {
    m_deviceIdnos.reset();
    m_devicesByIdno.clear();
    m_devices.clear();
    m_vehicles.clear();
    m_groups.clear();
}
