#pragma once

// What the after-login loader collects from the device-list and status downloads before it hands the fleet
// to the registries: vehicles by vehicle IDNO, devices by id and by device IDNO, groups by id. Records come
// as byte spans from the network library and are read with size checks; a short record is refused.
//
// Not locked: it is filled on one request thread at a time and read by others only after the hand-over. Its objects
// note no changes to the fleet counter until a registry takes them (CDevBase::SetChangesNoted).

#include <cstdint>
#include <span>
#include <vector>

#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"

class CFleetDownload {
public:
    // A DevListVehicle. With a server version other than 2 the vehicle also gets its one derived device.
    // False when the record is short or its vehicle IDNO is already present (the first one stays).
    bool AddVehicleRecord(std::span<const uint8_t> record);
    // A DevListGroup; false when short or the id is already present.
    bool AddGroupRecord(std::span<const uint8_t> record);
    // A DevListDevice (server version 2): added to the vehicle named by its vehicle IDNO; false when the
    // record is short, the vehicle is unknown or the device id is already present. Of two devices with one IDNO,
    // the IDNO names the one of the lower id.
    bool AddDeviceRecord(std::span<const uint8_t> record);
    // A VehiStatusRecord (already converted for the map): updates the device with that IDNO and its
    // vehicle, newer records only. False when short or the device or vehicle is unknown.
    bool ApplyStatusRecord(std::span<const uint8_t> record);

    // Hands the fleet over: the vehicle registry merges vehicles and groups, then the device registry
    // merges the devices. A first merge shares the download's device objects (each is also its vehicle's);
    // later merges copy.
    void MergeInto(CVehicleBaseMgr& vehicles, CVMgrDevice& devices) const;
    // MergeInto for the last time, and Clear: a first merge of the vehicle registry takes the download's vehicle
    // objects themselves as well (nothing else holds them once the download is cleared), and a first load of
    // either registry takes the download's maps instead of making its own.
    void HandOverTo(CVehicleBaseMgr& vehicles, CVMgrDevice& devices);
    void Clear();

    // Every device IDNO in id order (the status request's list), made at the first call once the devices are in and
    // kept until another is added; a registry that takes the download's maps at the hand-over takes this list too, so
    // one list serves the request and the registry's readers.
    DeviceIdnoArray DeviceIdnos();

    const VehicleMap& Vehicles() const { return m_vehicles; }
    const DeviceIdMap& Devices() const { return m_devices; }
    const DeviceIdnoMap& DevicesByIdno() const { return m_devicesByIdno; }
    const GroupMap& Groups() const { return m_groups; }
    // The customer variant replaces the groups with its own.
    GroupMap& MutableGroups() { return m_groups; }

private:
    bool AddDevice(const std::shared_ptr<CVehicleBase>& vehicle, const model::DevListDevice& record);

    VehicleMap m_vehicles;
    DeviceIdMap m_devices;
    DeviceIdnoMap m_devicesByIdno;
    GroupMap m_groups;
    DeviceIdnoArray m_deviceIdnos;  // made by DeviceIdnos
};
