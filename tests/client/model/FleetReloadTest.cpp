#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/FleetDownload.h"
#include "model/FleetReload.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

namespace {

class FleetReloadTest : public ModelTest {};

// The login's fleet: group 7 and vehicles V1 and V2, with devices (10, 11) and (20, 21) on a version-2 server, one
// derived device each otherwise.
std::shared_ptr<CFleetDownload> LoginFleet(uint16_t serverVersion) {
    g_SvrVersion.Set(serverVersion);
    auto d = std::make_shared<CFleetDownload>();
    d->AddGroupRecord(MakeGroup(7, 0, "G7").Span());
    for (int v = 1; v <= 2; ++v) {
        const std::string n = std::to_string(v);
        d->AddVehicleRecord(MakeVehicle({.id = v, .idno = "V" + n, .name = "Bus " + n, .groupId = 7}).Span());
        if (serverVersion != 2) continue;
        d->AddDeviceRecord(
            MakeDevice({.id = 10 * v, .vehicleIdno = "V" + n, .idno = "D" + n + "a", .channels = "1,2", .online = 1})
                .Span());
        d->AddDeviceRecord(
            MakeDevice({.id = 10 * v + 1, .vehicleIdno = "V" + n, .idno = "D" + n + "b", .main = false}).Span());
    }
    return d;
}

// The reload's list: group 7 renamed and group 8 new; V1 renamed, its first device with another channel and online
// value, its second device gone and another (12) come; V2 gone; V3 new.
std::shared_ptr<CFleetDownload> ReloadFleet(uint16_t serverVersion) {
    g_SvrVersion.Set(serverVersion);
    auto d = std::make_shared<CFleetDownload>();
    d->AddGroupRecord(MakeGroup(7, 0, "G7 renamed").Span());
    d->AddGroupRecord(MakeGroup(8, 7, "G8").Span());
    d->AddVehicleRecord(MakeVehicle({.id = 1, .idno = "V1", .name = "Bus 1 renamed", .groupId = 8}).Span());
    d->AddVehicleRecord(MakeVehicle({.id = 3, .idno = "V3", .name = "Bus 3", .groupId = 7}).Span());
    if (serverVersion == 2) {
        d->AddDeviceRecord(
            MakeDevice({.id = 10, .vehicleIdno = "V1", .idno = "D1a", .channels = "1,2,3", .online = 0}).Span());
        d->AddDeviceRecord(MakeDevice({.id = 12, .vehicleIdno = "V1", .idno = "D1c", .main = false}).Span());
        d->AddDeviceRecord(MakeDevice({.id = 30, .vehicleIdno = "V3", .idno = "D3a", .online = 1}).Span());
    }
    return d;
}

struct Registries {
    CVehicleBaseMgr vehicles;
    CVMgrDevice devices;
};

// Logged in, then what the fleet lived through since: a newer status of every device and vehicle, an address and an
// alarm mark.
void LogIn(Registries& r, uint16_t serverVersion) {
    LoginFleet(serverVersion)->HandOverTo(r.vehicles, r.devices);
    for (const auto& vehicle : r.vehicles.CopyVehicleList()) {
        vehicle->ForEachDevice([&](const DevicePtr& device) {
            const auto status = MakeStatus(device->GetIdno(), Packed(2026, 3, 14, 9, device->GetId() % 60));
            device->UpdateStatus(status, true);
            vehicle->UpdateStatus(status, true);
        });
        vehicle->SetAddress(QStringLiteral("Street of ") + QString::fromStdString(vehicle->GetIdno()));
        vehicle->SetUserMark(1);
    }
}

}  // namespace

// A reload built beside the registries and swapped in ends as the merge on the UI thread did: the same vehicles,
// devices and groups with the download's records, the kept objects kept with their live state (status, address,
// mark), the new ones in, the gone ones out (still whole for a holder), and the indexes naming the new devices. The
// vehicles' devices are now the device registry's own objects, as at the login, so they keep their status too.
TEST_F(FleetReloadTest, AReloadBuiltBesideEndsAsTheMergeAndKeepsWhatStays) {
    for (const uint16_t serverVersion : {uint16_t{2}, uint16_t{1}}) {
        SCOPED_TRACE(serverVersion);
        Registries merged;
        LogIn(merged, serverVersion);
        ReloadFleet(serverVersion)->MergeInto(merged.vehicles, merged.devices);

        Registries swapped;
        LogIn(swapped, serverVersion);
        const auto v1 = swapped.vehicles.FindVehicleByIdno("V1");
        const auto v2 = swapped.vehicles.FindVehicleByIdno("V2");
        const auto firstDevice = v1->GetMainDevice();
        const VehiStatusRecord liveStatus = firstDevice->GetStatus();
        const uint64_t generation = swapped.vehicles.GetGeneration();
        CFleetReload reload(ReloadFleet(serverVersion));
        ASSERT_TRUE(reload.Build(swapped.vehicles, swapped.devices, [] { return false; }));
        // Built, not yet in: the registries and their objects are as they were.
        EXPECT_EQ(swapped.vehicles.GetGeneration(), generation);
        EXPECT_EQ(swapped.vehicles.FindVehicleByIdno("V2"), v2);
        EXPECT_EQ(v1->GetGroupId(), 7);
        ASSERT_TRUE(reload.SwapInto(swapped.vehicles, swapped.devices));

        ASSERT_EQ(swapped.vehicles.GetVehicleCount(), merged.vehicles.GetVehicleCount());
        for (const auto& expected : merged.vehicles.CopyVehicleList()) {
            SCOPED_TRACE(expected->GetIdno());
            const auto vehicle = swapped.vehicles.FindVehicleByIdno(expected->GetIdno());
            ASSERT_TRUE(vehicle);
            EXPECT_EQ(vehicle->GetInfo(), expected->GetInfo());
            EXPECT_EQ(vehicle->GetStatus(), expected->GetStatus());
            EXPECT_EQ(vehicle->IsOnline(), expected->IsOnline());
            EXPECT_EQ(vehicle->GetAddress(), expected->GetAddress());
            EXPECT_EQ(vehicle->GetUserMark(), expected->GetUserMark());
            const DeviceList devices = vehicle->CopyDevices();
            const DeviceList expectedDevices = expected->CopyDevices();
            ASSERT_EQ(devices.size(), expectedDevices.size());
            for (size_t i = 0; i < devices.size(); ++i) {
                EXPECT_EQ(devices[i]->GetDevInfo(), expectedDevices[i]->GetDevInfo());
                EXPECT_EQ(devices[i], swapped.devices.FindDeviceById(devices[i]->GetId()));
                EXPECT_EQ(swapped.vehicles.FindVehicleByDevIdno(devices[i]->GetIdno()), vehicle);
                EXPECT_EQ(swapped.vehicles.FindVehicleByDevId(devices[i]->GetId()), vehicle);
            }
        }
        ASSERT_EQ(swapped.devices.GetDeviceCount(), merged.devices.GetDeviceCount());
        DeviceIdMap expectedDevices;
        merged.devices.CollectDeviceIds(expectedDevices, 0x11, 0x1111, ~0u);
        for (const auto& [id, expected] : expectedDevices) {
            SCOPED_TRACE(id);
            const auto device = swapped.devices.FindDeviceById(id);
            ASSERT_TRUE(device);
            EXPECT_EQ(device->GetDevInfo(), expected->GetDevInfo());
            EXPECT_EQ(device->GetStatus(), expected->GetStatus());
            EXPECT_EQ(device->IsOnline(), expected->IsOnline());
            EXPECT_EQ(swapped.devices.FindDeviceByIdno(device->GetIdno()), device);
        }
        EXPECT_EQ(*swapped.devices.GetIdnoArray(), *merged.devices.GetIdnoArray());
        GroupMap groups, expectedGroups;
        swapped.vehicles.GetGroups(groups);
        merged.vehicles.GetGroups(expectedGroups);
        ASSERT_EQ(groups.size(), expectedGroups.size());
        for (const auto& [id, group] : expectedGroups) EXPECT_EQ(groups.at(id)->GetInfo(), group->GetInfo());

        // What stays is the object it was, with what it lived through; what went is whole for whoever holds it.
        EXPECT_EQ(swapped.vehicles.FindVehicleByIdno("V1"), v1);
        EXPECT_EQ(v1->GetGroupId(), 8);
        EXPECT_EQ(v1->GetMainDevice(), firstDevice);
        EXPECT_EQ(firstDevice->GetStatus(), liveStatus);
        EXPECT_EQ(swapped.vehicles.FindVehicleByIdno("V2"), nullptr);
        EXPECT_EQ(v2->GetIdno(), "V2");
        EXPECT_FALSE(v2->CopyDevices().empty());
        EXPECT_NE(swapped.vehicles.GetGeneration(), generation);
    }
}

// A build that is told to stop leaves off, and one over registries that took another fleet meanwhile is not swapped in
// (nothing changes) until it is built again over them.
TEST_F(FleetReloadTest, AStoppedBuildOrOneOverAnotherFleetChangesNothing) {
    Registries r;
    LogIn(r, 2);
    const auto v2 = r.vehicles.FindVehicleByIdno("V2");

    CFleetReload stopped(ReloadFleet(2));
    EXPECT_FALSE(stopped.Build(r.vehicles, r.devices, [] { return true; }));
    EXPECT_FALSE(stopped.SwapInto(r.vehicles, r.devices));
    EXPECT_EQ(r.vehicles.FindVehicleByIdno("V2"), v2);

    CFleetReload late(ReloadFleet(2));
    ASSERT_TRUE(late.Build(r.vehicles, r.devices, [] { return false; }));
    LoginFleet(2)->MergeInto(r.vehicles, r.devices);
    const auto v1 = r.vehicles.FindVehicleByIdno("V1");
    EXPECT_FALSE(late.SwapInto(r.vehicles, r.devices));
    EXPECT_NE(r.vehicles.FindVehicleByIdno("V2"), nullptr);
    EXPECT_EQ(v1->GetGroupId(), 7);

    ASSERT_TRUE(late.Build(r.vehicles, r.devices, [] { return false; }));
    ASSERT_TRUE(late.SwapInto(r.vehicles, r.devices));
    EXPECT_EQ(r.vehicles.FindVehicleByIdno("V2"), nullptr);
    EXPECT_EQ(r.vehicles.FindVehicleByIdno("V1"), v1);
    EXPECT_EQ(v1->GetGroupId(), 8);
    EXPECT_NE(r.vehicles.FindVehicleByIdno("V3"), nullptr);
}
