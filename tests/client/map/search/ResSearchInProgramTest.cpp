// The resource search panel's dispatch reaching the program's dispatch window, also for a fleet of GPS terminals
// that the search walks in slices.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QStringList>

#include "ResSearchTestSupport.h"
#include "ViewRows.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/MessagingWindows.h"
#include "platform/ui/DlgItem.h"

using ressearchtest::ResSearchTest;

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

namespace {

// A fleet of GPS terminals (type 2, kind 2), every one online within a few metres of 114.0, 22.5.
class ResSearchOfAFleetTest : public fleettest::FleetTest {
protected:
    static constexpr int kVehicles = 1000;
    void SetUp() override {
        FleetTest::SetUp();
        platsim::CFleet fleet = platsim::CFleet::Generated(kVehicles, 1);
        for (platsim::Vehicle& vehicle : fleet.vehicles) {
            vehicle.devices[0].type = 2;
            vehicle.devices[0].kind = 2;
            vehicle.devices[0].online = true;
        }
        fleettest::LoadFleet(fleet, 2);
        int n = 0;
        for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList()) {
            const std::string device = vehicle->GetMainDevice()->GetIdno();
            const auto status =
                modeltest::MakeStatus(device, modeltest::Packed(2026, 5, 4, 8), 114000000 + n++, 22500000);
            g_VMgrDevice.FindDeviceByIdno(device)->UpdateStatus(status, false);
            vehicle->UpdateStatus(status, false);
        }
    }
    void TearDown() override {
        messaging::DestroyMessagingWindows();
        FleetTest::TearDown();
    }
};

QAbstractButton* Button(QWidget* panel, int id) {
    return qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(panel, id));
}

}  // namespace

// The panel's search again walks the fleet a slice at a time (many slices here); its dispatch waits until the
// militia are listed, all at once and every one checked, and then hands them all over.
TEST_F(ResSearchOfAFleetTest, TheDispatchWaitsForTheWholeMilitia) {
    const fleettest::ShortSlices shortSlices;
    CDlgResSearch panel(nullptr);
    panel.SetPosition("114.0", "22.5");
    QAbstractButton* dispatch = Button(&panel, CDlgResSearch::kIdDispatch);
    ASSERT_NE(dispatch, nullptr);
    {
        const testsupport::RowNotices notices(panel.MilitiaList()->model());
        Button(&panel, CDlgResSearch::kIdSearchAgain)->click();
        EXPECT_FALSE(dispatch->isEnabled());
        ASSERT_TRUE(fleettest::WaitFor([dispatch] { return dispatch->isEnabled(); }));
        EXPECT_EQ(notices.Count(), 2);  // emptied, then every row at once
    }
    CXListCtrl* militia = panel.MilitiaList();
    ASSERT_EQ(militia->GetItemCount(), kVehicles);
    EXPECT_EQ(panel.Edit(CDlgResSearch::kIdMilitiaCount)->text(), QString::number(kVehicles));
    EXPECT_EQ(militia->GetItemText(0, 0), "V100000");
    EXPECT_EQ(militia->GetItemText(kVehicles - 1, 0), "V100999");
    EXPECT_EQ(militia->GetItemText(1, 2), "114.000001");
    EXPECT_TRUE(militia->GetCheck(0) && militia->GetCheck(kVehicles - 1));
    dispatch->click();
    EXPECT_EQ(messaging::DispatchWindow().Run().Rows().size(), static_cast<size_t>(kVehicles));
}
