#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/DevBase.h"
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
    EXPECT_EQ(std::string(d.GetDeviceIdnos().at(0).data()), "D1");
}
