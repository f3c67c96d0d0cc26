// The all-devices list and the device status list over the model.

#include <gtest/gtest.h>

#include <QHeaderView>

#include "FleetTestSupport.h"
#include "VehicleTexts.h"
#include "controls/XListCtrl.h"
#include "devtree/info/DlgAllDevInfo.h"
#include "devtree/info/DlgDevStatus.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using fleettest::FleetTest;

TEST_F(FleetTest, AllDevicesListsTypesOneToFourByIdno) {
    {
        CDlgAllDevInfo empty(nullptr);
        empty.Create();
        EXPECT_EQ(empty.List()->GetColumnCount(), 9);
        EXPECT_EQ(empty.List()->GetItemCount(), 0);
    }
    const platsim::CFleet fleet = fleettest::SmallFleet();
    fleettest::LoadFleet(fleet);
    CDlgAllDevInfo list(nullptr);
    list.Create();
    CXListCtrl* rows = list.List();
    ASSERT_EQ(rows->GetItemCount(), 2);  // the type-5 terminal is left out
    const platsim::VehicleTexts bus = platsim::MakeVehicleTexts(fleet, 0);
    // Server version 2: a vehicle's name is its IDNO, its number the name its main device gives it.
    const QStringList expected = {"BUS-101",
                                  "BUS-101",
                                  QString::fromStdString(bus.plateBrand),
                                  QString::fromStdString(bus.plateType),
                                  QString::fromStdString(bus.driver),
                                  QString::fromStdString(bus.usage),
                                  QString::fromStdString(bus.sim),
                                  "City Buses",
                                  QString::fromStdString(bus.driverPhone)};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(rows->GetItemText(0, c), expected[c]) << c;
    EXPECT_EQ(rows->GetItemText(1, 0), "DVS-7");
    EXPECT_EQ(rows->GetColumnWidth(4), 90);
}

TEST_F(FleetTest, DeviceStatusListRowsFromTheModel) {
    fleettest::LoadFleet(fleettest::SmallFleet());
    CDlgDevStatus status(nullptr);
    status.resize(300, 240);
    status.show();
    CXListCtrl* list = status.List();
    ASSERT_EQ(list->GetItemCount(), 10);
    EXPECT_EQ(list->GetItemText(0, 0), CLanguage::Text(20034) + CLanguage::Text(20016));
    EXPECT_EQ(list->GetColumnWidth(0), 142);
    EXPECT_EQ(list->GetColumnWidth(1), 158);
    EXPECT_EQ(list->GetColumnWidth(2), 0);
    // Nothing before a vehicle is set.
    status.Refresh();
    for (int row = 0; row < 10; ++row) EXPECT_EQ(list->GetItemText(row, 1), "") << row;

    status.SetVehicle(fleettest::VehicleId("BUS-101"));
    EXPECT_EQ(list->GetItemText(0, 1), "DAVU");
    EXPECT_EQ(list->GetItemText(1, 1), "BUS-101");
    EXPECT_EQ(list->GetItemText(2, 1), "D20001,D20002");
    EXPECT_EQ(list->GetItemText(3, 1), "City Buses");
    EXPECT_EQ(list->GetItemText(4, 1), "City Buses");            // the group
    EXPECT_EQ(list->GetItemText(5, 1), CLanguage::Text(20012));  // its main device is online
    EXPECT_NE(list->GetItemText(9, 1), CLanguage::Text(10087));

    // A DVS shows no company (not the one of the vehicle before); a vehicle gone from the model leaves the
    // last values.
    status.SetVehicle(fleettest::VehicleId("DVS-7"));
    EXPECT_EQ(list->GetItemText(0, 1), "DVR");
    EXPECT_EQ(list->GetItemText(1, 1), "DVS-7");
    EXPECT_EQ(list->GetItemText(3, 1), "");
    EXPECT_EQ(list->GetItemText(4, 1), "Demo Transport");
    EXPECT_EQ(list->GetItemText(9, 1), CLanguage::Text(10087));  // a DVS has no state text of its own
    fleettest::ClearModel();
    status.Refresh();
    EXPECT_EQ(list->GetItemText(1, 1), "DVS-7");
}

TEST_F(FleetTest, DeviceStatusListKindsAndVariants) {
    fleettest::LoadFleet(fleettest::SmallFleet());
    const auto odd = g_VehicleBaseMgr.FindVehicleByIdno("ODD-5");
    EXPECT_EQ(CDlgDevStatus::RowValues(*odd)[0], QString("Mobile"));
    g_VersionsMgr.SetBitsForTesting({1u << 7, 0});
    EXPECT_EQ(CDlgDevStatus::RowLabels().size(), 9);
    EXPECT_EQ(CDlgDevStatus::RowLabels()[0], CLanguage::Text(1001));
    EXPECT_EQ(CDlgDevStatus::RowValues(*odd).size(), 9u);
    g_VersionsMgr.SetBitsForTesting({1u << 18, 1});
    CDlgDevStatus dark(nullptr);
    EXPECT_EQ(dark.List()->GetItemText(0, 3), "Normal");
    EXPECT_EQ(dark.List()->StatusColor(0), COLORREF(0xFFFFFF));
}
