#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/FleetDownload.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;
using namespace modeltest;

class FleetDownloadTest : public ModelTest {};

TEST_F(FleetDownloadTest, OlderServerDerivesOneDevicePerVehicle) {
    g_SvrVersion.Set(1);
    CFleetDownload d;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(
            d.AddVehicleRecord(MakeVehicle({.id = i, .idno = "10" + n, .name = "Bus " + n, .channels = 4}).Span()));
    }
    d.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
    ASSERT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        const std::string idno = "10" + std::to_string(i);
        const auto v = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->GetDeviceCount(), 1);
        EXPECT_EQ(v->GetMainDevice()->GetIdno(), idno);
        EXPECT_EQ(v->GetMainDevice()->GetChannelCount(), 4);
        EXPECT_EQ(v->GetDisplayName(), QString::fromStdString("Bus " + std::to_string(i)));
        EXPECT_EQ(v->GetDeviceText(), QString::fromStdString(idno));
        const auto device = g_VMgrDevice.FindDeviceById(i);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->GetIdno(), idno);
        EXPECT_EQ(device->GetChannelName(3), "T100044");  // the derived device finds its vehicle
    }
}

TEST_F(FleetDownloadTest, RefusesShortDuplicateAndOrphanRecords) {
    CFleetDownload d;
    const auto v = MakeVehicle({.idno = "V1"});
    EXPECT_FALSE(d.AddVehicleRecord(std::span(v.bytes).first(kDevListVehicleSize - 1)));
    EXPECT_TRUE(d.AddVehicleRecord(v.Span()));
    EXPECT_FALSE(d.AddVehicleRecord(MakeVehicle({.id = 9, .idno = "V1"}).Span()));
    EXPECT_EQ(d.Vehicles().at("V1")->GetId(), 1);  // the first one stays
    EXPECT_FALSE(d.AddDeviceRecord(MakeDevice({.vehicleIdno = "nobody"}).Span()));
    EXPECT_TRUE(d.Devices().empty());
    EXPECT_FALSE(d.ApplyStatusRecord(MakeStatus("D1", Packed(2026, 1, 1)).Span()));
    EXPECT_TRUE(d.AddDeviceRecord(MakeDevice({.vehicleIdno = "V1", .idno = "D1"}).Span()));
    const auto status = MakeStatus("D1", Packed(2026, 1, 1));
    EXPECT_FALSE(d.ApplyStatusRecord(std::span(status.bytes).first(100)));
    EXPECT_TRUE(d.ApplyStatusRecord(status.Span()));
    EXPECT_EQ(d.Vehicles().at("V1")->GetStatus(), status);
    EXPECT_EQ(d.Devices().at(1)->GetStatus(), status);
    EXPECT_EQ(std::string(MakeIdnoArray(d.Devices())->at(0).data()), "D1");
}

// The first load into empty registries keeps one object per device: the download's, which is also its vehicle's
// in the download and in the vehicle registry, and the device registry's. Later merges copy as before: the
// vehicle takes new copies, the device registry keeps and updates its known objects and copies new ones, and a
// holder of a replaced or dropped device keeps a whole one.
TEST_F(FleetDownloadTest, FirstLoadSharesOneObjectPerDeviceAndLaterMergesCopy) {
    CFleetDownload first;
    first.AddVehicleRecord(MakeVehicle({.id = 1, .idno = "V1"}).Span());
    first.AddVehicleRecord(MakeVehicle({.id = 2, .idno = "V2"}).Span());
    first.AddDeviceRecord(MakeDevice({.id = 1, .vehicleIdno = "V1", .idno = "D1", .channels = "1,2"}).Span());
    first.AddDeviceRecord(MakeDevice({.id = 2, .vehicleIdno = "V1", .idno = "D2", .main = false}).Span());
    first.AddDeviceRecord(MakeDevice({.id = 3, .vehicleIdno = "V2", .idno = "D3"}).Span());
    ASSERT_TRUE(first.ApplyStatusRecord(MakeStatus("D1", Packed(2026, 3, 14, 9)).Span()));
    CVehicleBaseMgr vehicles;
    CVMgrDevice devices;
    first.MergeInto(vehicles, devices);

    ASSERT_EQ(devices.GetDeviceCount(), 3);
    for (const auto& [id, device] : first.Devices()) {
        SCOPED_TRACE(id);
        const std::string vehicleIdno = device->GetVehicleIdno();
        const auto vehicle = vehicles.FindVehicleByIdno(vehicleIdno);
        ASSERT_TRUE(vehicle);
        EXPECT_NE(vehicle.get(), first.Vehicles().at(vehicleIdno).get());  // vehicles are still the registry's own
        EXPECT_EQ(first.Vehicles().at(vehicleIdno)->FindDeviceById(id).get(), device.get());
        EXPECT_EQ(vehicle->FindDeviceById(id).get(), device.get());
        EXPECT_EQ(devices.FindDeviceById(id).get(), device.get());
        EXPECT_EQ(devices.FindDeviceByIdno(device->GetIdno()).get(), device.get());
        EXPECT_EQ(first.DevicesByIdno().at(device->GetIdno()).get(), device.get());
    }
    EXPECT_EQ(devices.FindDeviceById(1)->GetStatus().Time(), Packed(2026, 3, 14, 9));
    // A status that reaches the device through its vehicle is the device registry's too.
    vehicles.FindVehicleByIdno("V1")->UpdateStatus(MakeStatus("D2", Packed(2026, 3, 14, 10)), true);
    EXPECT_EQ(devices.FindDeviceById(2)->GetStatus().Time(), Packed(2026, 3, 14, 10));

    const auto heldD1 = vehicles.FindVehicleByIdno("V1")->FindDeviceById(1);
    const auto heldD3 = devices.FindDeviceById(3);
    CFleetDownload second;
    second.AddVehicleRecord(MakeVehicle({.id = 1, .idno = "V1"}).Span());
    second.AddDeviceRecord(MakeDevice({.id = 1, .vehicleIdno = "V1", .idno = "D1", .channels = "1,2,3"}).Span());
    second.AddDeviceRecord(MakeDevice({.id = 4, .vehicleIdno = "V1", .idno = "D4", .main = false}).Span());
    ASSERT_TRUE(second.ApplyStatusRecord(MakeStatus("D1", Packed(2026, 3, 14, 11)).Span()));
    second.MergeInto(vehicles, devices);

    const auto v1 = vehicles.FindVehicleByIdno("V1");
    ASSERT_EQ(v1->GetDeviceCount(), 2);
    for (const int32_t id : {1, 4}) {
        SCOPED_TRACE(id);
        EXPECT_NE(v1->FindDeviceById(id).get(), second.Devices().at(id).get());
        EXPECT_NE(v1->FindDeviceById(id).get(), devices.FindDeviceById(id).get());
    }
    EXPECT_NE(devices.FindDeviceById(4).get(), second.Devices().at(4).get());
    EXPECT_EQ(v1->FindDeviceById(1)->GetChannelCount(), 3);
    // The device registry kept its D1 and updated it; the holder's object is that one, whole and current.
    EXPECT_EQ(devices.FindDeviceById(1).get(), heldD1.get());
    EXPECT_EQ(heldD1->GetChannelCount(), 3);
    EXPECT_EQ(heldD1->GetStatus().Time(), Packed(2026, 3, 14, 11));
    // D3 left with V2; its holder still has the whole device.
    EXPECT_FALSE(devices.FindDeviceById(3));
    EXPECT_FALSE(vehicles.FindVehicleByIdno("V2"));
    EXPECT_EQ(heldD3->GetIdno(), "D3");
    EXPECT_EQ(heldD3->GetVehicleIdno(), "V2");
}

// Two devices with one IDNO, the higher id listed first: the status record of that IDNO reaches the device that the
// registries name by it after the hand-over (the lower id), whose status the tree and the strip read.
TEST_F(FleetDownloadTest, AStatusOfASharedIdnoReachesTheDeviceTheRegistryNamesByIt) {
    CFleetDownload download;
    ASSERT_TRUE(download.AddVehicleRecord(MakeVehicle({.id = 1, .idno = "V1"}).Span()));
    ASSERT_TRUE(download.AddVehicleRecord(MakeVehicle({.id = 2, .idno = "V2"}).Span()));
    ASSERT_TRUE(download.AddDeviceRecord(MakeDevice({.id = 9, .vehicleIdno = "V2", .idno = "D1"}).Span()));
    ASSERT_TRUE(download.AddDeviceRecord(MakeDevice({.id = 3, .vehicleIdno = "V1", .idno = "D1"}).Span()));
    const auto status = MakeStatus("D1", Packed(2026, 3, 14, 9));
    ASSERT_TRUE(download.ApplyStatusRecord(status.Span()));
    CVehicleBaseMgr vehicles;
    CVMgrDevice devices;
    download.HandOverTo(vehicles, devices);

    const auto named = devices.FindDeviceByIdno("D1");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetId(), 3);
    EXPECT_EQ(named->GetStatus(), status);
    EXPECT_EQ(vehicles.FindVehicleByIdno("V1")->GetStatus(), status);
    EXPECT_EQ(devices.FindDeviceById(9)->GetIdno(), "D1");  // the other keeps its place by id
    EXPECT_EQ(devices.GetDeviceCount(), 2);
}

namespace {

// Two vehicles with two devices each (server version 2) or one derived device each (1), a group, and a status of
// each device at a time and place of its own, as the loader fills it.
CFleetDownload LoginDownload(uint16_t serverVersion) {
    g_SvrVersion.Set(serverVersion);
    CFleetDownload d;
    d.AddGroupRecord(MakeGroup(7, 0, "G7").Span());
    for (int v = 1; v <= 2; ++v) {
        const std::string n = std::to_string(v);
        d.AddVehicleRecord(MakeVehicle({.id = v, .idno = "V" + n, .name = "Bus " + n, .groupId = 7}).Span());
        if (serverVersion != 2) continue;
        d.AddDeviceRecord(
            MakeDevice({.id = 10 * v, .vehicleIdno = "V" + n, .idno = "D" + n + "a", .channels = "1,2", .online = 1})
                .Span());
        d.AddDeviceRecord(
            MakeDevice({.id = 10 * v + 1, .vehicleIdno = "V" + n, .idno = "D" + n + "b", .main = false}).Span());
    }
    for (const auto& [idno, device] : d.DevicesByIdno()) {
        d.ApplyStatusRecord(
            MakeStatus(idno, Packed(2026, 3, 14, 9, device->GetId() % 10), 113000000 + device->GetId()).Span());
    }
    return d;
}

// What a registry's vehicle holds, to compare a handed-over fleet with a copied one.
void ExpectSameVehicle(const CVehicleBase& taken, const CVehicleBase& copied) {
    EXPECT_EQ(taken.GetIdno(), copied.GetIdno());
    EXPECT_EQ(taken.GetInfo(), copied.GetInfo());
    EXPECT_EQ(taken.GetStatus(), copied.GetStatus());
    EXPECT_EQ(taken.IsOnline(), copied.IsOnline());
    EXPECT_EQ(taken.GetDisplayName(), copied.GetDisplayName());
    const DeviceList takenDevices = taken.CopyDevices();
    const DeviceList copiedDevices = copied.CopyDevices();
    ASSERT_EQ(takenDevices.size(), copiedDevices.size());
    for (size_t i = 0; i < takenDevices.size(); ++i) {
        EXPECT_EQ(takenDevices[i]->GetDevInfo(), copiedDevices[i]->GetDevInfo());
        EXPECT_EQ(takenDevices[i]->GetStatus(), copiedDevices[i]->GetStatus());
        EXPECT_EQ(takenDevices[i]->GetChannelCount(), copiedDevices[i]->GetChannelCount());
    }
}

}  // namespace

// The status request's IDNO list is made once the devices are in, and the device registry that takes the login's fleet
// shares that very list; a device added after it was made gives another, and a registry that merges a reload makes
// its own. Each list names the devices it was given, in id order.
TEST_F(FleetDownloadTest, TheStatusRequestsIdnoListIsTheOneTheRegistryTakesAtTheLogin) {
    CFleetDownload download = LoginDownload(2);
    const DeviceIdnoArray early = download.DeviceIdnos();
    EXPECT_EQ(download.DeviceIdnos(), early);
    ASSERT_TRUE(download.AddDeviceRecord(MakeDevice({.id = 5, .vehicleIdno = "V1", .idno = "D1c"}).Span()));
    const DeviceIdnoArray list = download.DeviceIdnos();
    EXPECT_NE(list, early);
    const DeviceIdMap devicesOfTheList = download.Devices();
    EXPECT_EQ(*list, *MakeIdnoArray(devicesOfTheList));
    EXPECT_EQ(std::string(list->front().data()), "D1c");

    CVehicleBaseMgr vehicles;
    CVMgrDevice devices;
    download.HandOverTo(vehicles, devices);
    EXPECT_EQ(devices.GetIdnoArray(), list);
    EXPECT_EQ(devices.GetDeviceCount(), 5);

    CFleetDownload reload = LoginDownload(2);
    const DeviceIdnoArray reloadList = reload.DeviceIdnos();
    reload.HandOverTo(vehicles, devices);
    EXPECT_NE(devices.GetIdnoArray(), reloadList);
    EXPECT_EQ(*devices.GetIdnoArray(), *reloadList);
}

// The loader's hand-over at the login: the registries take the download's objects themselves (one object per vehicle
// and per device) and the download is emptied; every vehicle is as a copying merge makes it, and its devices are the
// device registry's. A reload handed over to the filled registries keeps their objects and updates them, and a
// download handed to fresh registries of their own makes a whole fleet there too.
TEST_F(FleetDownloadTest, HandOverTakesTheDownloadsObjectsWholeAtTheFirstLoad) {
    for (const uint16_t serverVersion : {uint16_t{2}, uint16_t{1}}) {
        SCOPED_TRACE(serverVersion);
        CVehicleBaseMgr copiedVehicles;
        CVMgrDevice copiedDevices;
        LoginDownload(serverVersion).MergeInto(copiedVehicles, copiedDevices);

        CFleetDownload download = LoginDownload(serverVersion);
        const VehicleMap downloaded = download.Vehicles();
        CVehicleBaseMgr vehicles;
        CVMgrDevice devices;
        download.HandOverTo(vehicles, devices);
        EXPECT_TRUE(download.Vehicles().empty());
        EXPECT_TRUE(download.Devices().empty());
        EXPECT_TRUE(download.DevicesByIdno().empty());
        ASSERT_EQ(vehicles.GetVehicleCount(), 2);
        ASSERT_EQ(devices.GetDeviceCount(), copiedDevices.GetDeviceCount());
        EXPECT_EQ(vehicles.FindGroup(7)->GetId(), 7);
        for (const auto& [idno, object] : downloaded) {
            SCOPED_TRACE(idno);
            const auto vehicle = vehicles.FindVehicleByIdno(idno);
            ASSERT_EQ(vehicle, object);
            EXPECT_EQ(vehicles.FindVehicleById(vehicle->GetId()), vehicle);
            ExpectSameVehicle(*vehicle, *copiedVehicles.FindVehicleByIdno(idno));
            for (const DevicePtr& device : vehicle->CopyDevices()) {
                EXPECT_EQ(devices.FindDeviceById(device->GetId()), device);
                EXPECT_EQ(devices.FindDeviceByIdno(device->GetIdno()), device);
                EXPECT_EQ(vehicles.FindVehicleByDevIdno(device->GetIdno()), vehicle);
                EXPECT_EQ(vehicles.FindVehicleByDevId(device->GetId()), vehicle);
            }
        }

        // A reload: V2 is gone, V1's first device has another channel list and a later status.
        const auto heldV1 = vehicles.FindVehicleByIdno("V1");
        const auto heldV2 = vehicles.FindVehicleByIdno("V2");
        CFleetDownload reload;
        const DevListVehicle renamed = MakeVehicle({.id = 1, .idno = "V1", .name = "Bus 1 new", .groupId = 7});
        reload.AddVehicleRecord(renamed.Span());
        const std::string firstDevice = serverVersion == 2 ? "D1a" : "V1";
        if (serverVersion == 2) {
            reload.AddDeviceRecord(
                MakeDevice({.id = 10, .vehicleIdno = "V1", .idno = "D1a", .channels = "1,2,3"}).Span());
        }
        ASSERT_TRUE(reload.ApplyStatusRecord(MakeStatus(firstDevice, Packed(2026, 3, 14, 11)).Span()));
        CVehicleBaseMgr local;
        CVMgrDevice localDevices;
        LoginDownload(serverVersion).HandOverTo(local, localDevices);
        EXPECT_EQ(local.GetVehicleCount(), 2);
        reload.HandOverTo(vehicles, devices);

        EXPECT_EQ(vehicles.GetVehicleCount(), 1);
        EXPECT_EQ(vehicles.FindVehicleByIdno("V1"), heldV1);
        EXPECT_EQ(heldV1->GetInfo(), renamed);
        EXPECT_EQ(heldV1->GetStatus().Time(), Packed(2026, 3, 14, 11));
        EXPECT_EQ(devices.FindDeviceByIdno(firstDevice)->GetStatus().Time(), Packed(2026, 3, 14, 11));
        EXPECT_FALSE(vehicles.FindVehicleByIdno("V2"));
        EXPECT_EQ(heldV2->GetIdno(), "V2");  // its holder keeps a whole vehicle
        EXPECT_EQ(heldV2->GetDeviceCount(), serverVersion == 2 ? 2 : 1);
    }
}
