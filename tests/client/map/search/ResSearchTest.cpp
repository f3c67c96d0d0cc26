// The resource search panel over the model: which militia and extinguisher points a circle finds, how they
// are listed and counted, and what the dispatch command receives.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "FleetTestSupport.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/MessagingWindows.h"
#include "ModelTestSupport.h"
#include "ShellTestSupport.h"
#include "controls/XListCtrl.h"
#include "map/search/DlgResSearch.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using fleettest::FleetTest;
namespace mo = model::mapobj;

namespace {

model::UserMapObject Point(int32_t id, const char* name, const char* lon, const char* lat, uint16_t extinguishers) {
    model::UserMapObject o{};
    model::WriteI32(o, mo::kId, id);
    model::WriteI32(o, mo::kType, 1);
    model::WriteText(o, mo::kName, mo::kNameSize, name);
    model::WriteText(o, mo::kFirstPoints, mo::kPointsSize, lon);
    model::WriteText(o, mo::kSecondPoints, mo::kPointsSize, lat);
    model::WriteI16(o, mo::kNumber, static_cast<int16_t>(extinguishers));
    return o;
}

class ResSearchTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        platsim::CFleet fleet = fleettest::SmallFleet();
        // GPS-protocol terminals (type 2, kind 2): near the point and on line, far away, near but off line.
        fleet.vehicles.push_back({"GPS-1", "Patrol 1", 1, {{"G1", 2, {}, 2}}});
        fleet.vehicles.push_back({"GPS-2", "Patrol 2", 1, {{"G2", 2, {}, 2}}});
        fleet.vehicles.push_back({"GPS-3", "Patrol 3", 1, {{"G3", 2, {}, 2}}});
        fleettest::LoadFleet(fleet, 2);
        Place("GPS-1", "G1", 114000000, 22500000, true);
        Place("GPS-2", "G2", 114500000, 22500000, true);
        Place("GPS-3", "G3", 114000500, 22500000, false);
        Place("BUS-101", "D20001", 114000000, 22500000, true);  // a video terminal: never militia
        g_VMgrMyMapInfomation.PutTypeOneObject(Point(1, "A", "114.001", "22.5", 5));
        g_VMgrMyMapInfomation.PutTypeOneObject(Point(2, "B", "114.002,114.9", "22.5,22.9", 7));
        g_VMgrMyMapInfomation.PutTypeOneObject(Point(3, "Far", "114.3", "22.5", 9));
    }
    void TearDown() override {
        g_VMgrMyMapInfomation.Clear();
        FleetTest::TearDown();
    }
    static void Place(const char* vehicle, const char* device, int32_t lon, int32_t lat, bool online) {
        const auto status = modeltest::MakeStatus(device, modeltest::Packed(2026, 5, 4, 8), lon, lat);
        g_VMgrDevice.FindDeviceByIdno(device)->UpdateStatus(status, false);
        g_VehicleBaseMgr.FindVehicleByIdno(vehicle)->SetOnline(online ? 1 : 0);
    }
    static QStringList Column(CXListCtrl* list, int column) {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row) texts << list->GetItemText(row, column);
        return texts;
    }
    CDlgResSearch m_panel{nullptr};
};

}  // namespace

TEST_F(ResSearchTest, CircleFindsOnlineMilitiaAndListsExtinguishersNewestOnTop) {
    m_panel.SetPosition("114.0", "22.5");
    m_panel.Search();
    EXPECT_EQ(Column(m_panel.MilitiaList(), 0), QStringList({"GPS-1"}));
    EXPECT_EQ(Column(m_panel.MilitiaList(), 2), QStringList({"114.000000"}));
    EXPECT_TRUE(m_panel.MilitiaList()->GetCheck(0));
    EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdMilitiaCount)->text(), "1");
    EXPECT_EQ(Column(m_panel.ExtinguisherList(), 0), QStringList({"B", "A"}));
    EXPECT_EQ(Column(m_panel.ExtinguisherList(), 1), QStringList({"7", "5"}));
    EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdExtinguisherCount)->text(), "12");
    EXPECT_TRUE(m_panel.Edit(CDlgResSearch::kIdRadius)->isEnabled());

    for (const char* radius : {"0", "not a number"}) {
        m_panel.Edit(CDlgResSearch::kIdRadius)->setText(radius);
        m_panel.Search();
        EXPECT_EQ(m_panel.MilitiaList()->GetItemCount(), 0) << radius;
        EXPECT_EQ(m_panel.ExtinguisherList()->GetItemCount(), 0) << radius;
        EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdMilitiaCount)->text(), "0");
        EXPECT_EQ(m_panel.Edit(CDlgResSearch::kIdExtinguisherCount)->text(), "0");
    }
}

// Every militia row goes to the dispatch window whatever its check, with the point in millionths; an open
// dispatch window is left alone.
TEST_F(ResSearchTest, DispatchHandsEveryMilitiaRowToTheDispatchWindow) {
    m_panel.SetPosition("114.0", "22.5");
    m_panel.Edit(CDlgResSearch::kIdRadius)->setText("100000");
    m_panel.Search();
    ASSERT_EQ(m_panel.MilitiaList()->GetItemCount(), 2);
    m_panel.MilitiaList()->SetCheck(0, FALSE);
    m_panel.OnSendDispatch();
    CDlgSendCMD& window = messaging::DispatchWindow();
    EXPECT_TRUE(window.isVisible());
    QStringList names;
    for (const CDispatchRun::Row& row : window.Run().Rows()) names << row.name;
    EXPECT_EQ(names, QStringList({"GPS-1", "GPS-2"}));
    EXPECT_EQ(window.Run().Longitude(), 114000000);
    EXPECT_EQ(window.Run().Latitude(), 22500000);

    window.Run().SetTargets({});
    m_panel.OnSendDispatch();
    EXPECT_TRUE(window.Run().Rows().empty());
    messaging::DestroyMessagingWindows();
}

TEST_F(ResSearchTest, TabsSwitchTheListsAndTheSelectedTabStays) {
    m_panel.show();
    EXPECT_TRUE(m_panel.IsMilitiaTab());
    m_panel.OnTabMilitia();
    EXPECT_TRUE(m_panel.MilitiaList()->isVisible());
    m_panel.OnTabExtinguishers();
    m_panel.OnTabExtinguishers();
    EXPECT_FALSE(m_panel.IsMilitiaTab());
    EXPECT_FALSE(m_panel.MilitiaList()->isVisible());
    EXPECT_TRUE(m_panel.ExtinguisherList()->isVisible());
}
