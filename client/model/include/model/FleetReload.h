#pragma once

// A reload of the device list while logged in: the next fleet is built from a finished download beside the UI thread
// (Build) and swapped into the registries whole (SwapInto). Vehicles, devices and groups that stay keep their objects,
// and with them their live state (status, address, marks) for whoever holds them: only where the download changed
// them do they take its record, and a vehicle its new device list, at the swap; the lists and indexes made beside name
// them by what the swap writes. What is new comes as the download's own objects, one object per device for its vehicle
// and the device registry, as at the login, and so does a device whose new type the factory makes another kind of
// object; what goes lives on while a holder keeps it. After the swap this object holds what the registries held and the
// download, to be freed off the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/FleetDownload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"

class CFleetReload {
public:
    explicit CFleetReload(std::shared_ptr<CFleetDownload> download);
    ~CFleetReload();
    CFleetReload(const CFleetReload&) = delete;
    CFleetReload& operator=(const CFleetReload&) = delete;

    // Any thread: reads the registries, never changes them or their objects. stopped is asked now and then; once it
    // says true the work is dropped and Build says false. Again after a SwapInto that said false.
    bool Build(const CVehicleBaseMgr& vehicles, const CVMgrDevice& devices, const std::function<bool()>& stopped);
    // The UI thread, after Build: the changed records onto the objects that stay, then both registries' content
    // swapped. False, and nothing changed, when either registry took another content since Build: both are checked,
    // and held against another content, before either is written.
    bool SwapInto(CVehicleBaseMgr& vehicles, CVMgrDevice& devices);

private:
    struct VehicleChange {
        std::shared_ptr<CVehicleBase> target;
        std::shared_ptr<CVehicleBase> source;  // the download's
        bool info = false;
        bool status = false;
        bool devices = false;
        std::vector<std::shared_ptr<CDevBase>> deviceList;  // with devices
    };
    struct DeviceChange {
        std::shared_ptr<CDevBase> target;
        std::shared_ptr<CDevBase> source;
    };
    struct GroupChange {
        std::shared_ptr<CDevGroup> target;
        std::shared_ptr<CDevGroup> source;
    };
    void Reset();

    std::shared_ptr<CFleetDownload> m_download;
    uint64_t m_vehicleGeneration = 0;
    uint64_t m_deviceGeneration = 0;
    CVehicleBaseMgr::Content m_vehicles;
    CVMgrDevice::Content m_devices;
    std::vector<VehicleChange> m_vehicleChanges;
    std::vector<DeviceChange> m_deviceChanges;
    std::vector<GroupChange> m_groupChanges;
    std::vector<std::shared_ptr<CVehicleBase>> m_newVehicles;
    std::vector<std::shared_ptr<CDevBase>> m_newDevices;
    bool m_built = false;
};
