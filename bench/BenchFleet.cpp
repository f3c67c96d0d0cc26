/*
 * Turns a simulated fleet into the binary device list, cuts that list into records and merges them
 * into the two global registries of vehicles and devices. A status poll is prepared apart from its
 * use: LoadScaleFleet loads the fleet and stores one record and one online byte per device, and
 * TakeStatusPoll later plays them into the same registries. The poll's three vectors share one
 * index, so their order must not change between the two calls. Devices are matched by IDNO, so a
 * poll takes effect only while its fleet is loaded.
 */
#include "BenchFleet.h"

#include <algorithm>
#include <span>

#include "FleetState.h"
#include "UserDataServer.h"
#include "model/FleetDownload.h"
#include "model/LoginSvrInfo.h"
#include "model/DevBase.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/Wire.h"

void LoadBenchFleet(const platsim::CFleet& fleet) {
    ClearBenchFleet();
    // The version and the app info are global too and outlast ClearBenchFleet, which empties only
    // the registries.
    g_SvrVersion.Set(2);
    model::SvrAppInfo info;
    info.SetU8(model::app::kUtf8Flag, 1);
    g_LoginSvrInfo.SetAppInfo(info);
    const std::vector<uint8_t> list = platsim::CUserDataServer::BuildDeviceList(fleet, true);
    // The first 12 bytes hold the group, vehicle and device counts; the records follow in that
    // order.
    const uint32_t counts[] = {netcommon::ReadU32(&list[0]), netcommon::ReadU32(&list[4]),
                               netcommon::ReadU32(&list[8])};
    const size_t sizes[] = {model::kDevListGroupSize, model::kDevListVehicleSize, model::kDevListDeviceSize};
    CFleetDownload download;
    size_t at = 12;
    for (int kind = 0; kind < 3; ++kind) {
        // The offset runs on from one kind to the next, and a record that would pass the end of
        // the list is not read.
        for (uint32_t i = 0; i < counts[kind] && at + sizes[kind] <= list.size(); ++i, at += sizes[kind]) {
            const std::span<const uint8_t> record(&list[at], sizes[kind]);
            if (kind == 0) download.AddGroupRecord(record);
            if (kind == 1) download.AddVehicleRecord(record);
            if (kind == 2) download.AddDeviceRecord(record);
        }
    }
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

void ClearBenchFleet() {
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
}

BenchStatusPoll LoadScaleFleet(int vehicles) {
    const platsim::CFleet fleet = platsim::CFleet::Generated(vehicles, 2);
    LoadBenchFleet(fleet);
    const platsim::CFleetState state(fleet);
    BenchStatusPoll poll;
    for (const platsim::Vehicle& vehicle : fleet.vehicles) {
        for (const platsim::Device& device : vehicle.devices) {
            const std::vector<uint8_t> record = state.StatusRecord(device.idno);
            poll.idnos.push_back(device.idno);
            // Records lie end to end, so TakeStatusPoll finds device i at i *
            // kVehiStatusRecordSize: with 104 bytes, device 3 starts at 312.
            poll.records.insert(poll.records.end(), record.begin(), record.end());
            poll.online.push_back(state.IsOnline(device.idno) ? 1 : 0);
        }
    }
    return poll;
}

void TakeStatusPoll(const BenchStatusPoll& poll) {
    for (size_t i = 0; i < poll.idnos.size(); ++i) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(poll.idnos[i]);
        // Skipping an unknown device leaves the later ones aligned, as offsets come from i.
        if (!vehicle) continue;
        // The registry's device may be another object than the vehicle's own: both take the state.
        if (const auto device = g_VMgrDevice.FindDeviceByIdno(poll.idnos[i])) device->SetOnline(poll.online[i]);
        if (const DevicePtr own = vehicle->FindDeviceByIdno(poll.idnos[i])) own->SetOnline(poll.online[i]);
        model::VehiStatusRecord record;
        std::copy_n(poll.records.begin() + static_cast<std::ptrdiff_t>(i * model::kVehiStatusRecordSize),
                    model::kVehiStatusRecordSize, record.bytes.begin());
        vehicle->UpdateStatus(record, true);
    }
}
