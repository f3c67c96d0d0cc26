// The multi-device application given the whole fleet: its vehicle choice with the tree's root ticked hands over
// every vehicle once, however many the list held already, and the application lists the new ones at once (its
// list told of them once, not once a vehicle).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTableView>

#include <set>
#include <vector>

#include "FleetTestSupport.h"
#include "ViewRows.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr int kParamVehicles = 300;
constexpr UINT kChecked = 3 << 12;  // the checked state image

class FleetParamTargetsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(platsim::CFleet::Generated(kParamVehicles, 2));
    }
};

// The application and its vehicle choice, both handing over into targets.
struct VehicleChoice {
    explicit VehicleChoice(std::vector<int>* targets) : selection(&application) {
        application.SetVehicleList(targets);
        application.Create();
        selection.SetTargetList(targets);
        selection.Create();
    }
    CDlgParamerMutConf application;
    CDlgPrarmerConfDevSel selection;
};

TEST_F(FleetParamTargetsTest, TheRootTickedHandsOverEveryVehicleOnce) {
    const int first = fleettest::VehicleId("V100005");
    std::vector<int> targets = {first};
    CDlgParamerMutConf application;
    application.SetVehicleList(&targets);
    application.Create();
    ASSERT_EQ(testsupport::Rows(application.List()), 1);

    CDlgPrarmerConfDevSel selection(&application);
    selection.SetTargetList(&targets);
    selection.Create();
    ASSERT_TRUE(fleettest::WaitFor([&selection] { return !selection.IsFilling(); }, 60000));
    CDGTreeCtrl* tree = selection.Tree();
    ASSERT_NE(tree, nullptr);
    tree->SetCheckState(tree->GetRootItem(), kChecked, TVIS_STATEIMAGEMASK, TRUE);
    {
        const testsupport::RowNotices notices(application.List()->model());
        static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&selection, IDOK))->click();
        EXPECT_EQ(notices.Count(), 1);
    }
    ASSERT_EQ(targets.size(), static_cast<size_t>(kParamVehicles));
    EXPECT_EQ(std::set<int>(targets.begin(), targets.end()).size(), targets.size());
    EXPECT_EQ(targets.front(), first);
    ASSERT_EQ(testsupport::Rows(application.List()), kParamVehicles);
    for (int row = 0; row < kParamVehicles; ++row) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(targets[static_cast<size_t>(row)]);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(application.CellText(row, 0), vehicle->GetDisplayName()) << row;
    }
}

// The vehicle choice of a fleet that fills in many slices: OK waits for the last vehicle, then hands over the whole
// ticked fleet.
TEST_F(FleetParamTargetsTest, OkWaitsForTheWholeTree) {
    const fleettest::ShortSlices slices;
    std::vector<int> targets;
    VehicleChoice choice(&targets);
    CDlgPrarmerConfDevSel& selection = choice.selection;
    ASSERT_TRUE(selection.IsFilling());
    CDGTreeCtrl* tree = selection.Tree();
    tree->SetCheckState(tree->GetRootItem(), kChecked, TVIS_STATEIMAGEMASK, TRUE);
    auto* ok = static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&selection, IDOK));
    EXPECT_FALSE(ok->isEnabled());
    ok->click();
    EXPECT_TRUE(targets.empty());
    ASSERT_TRUE(fleettest::WaitFor([&selection] { return !selection.IsFilling(); }, 60000));
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(targets.size(), static_cast<size_t>(kParamVehicles));
    EXPECT_EQ(testsupport::Rows(choice.application.List()), kParamVehicles);
}

// A reload of the fleet refills every registered tree, the vehicle choice's too: meanwhile OK is off and Enter does
// nothing, and once the refilled tree is whole Enter (OK, the default button) hands over the fleet ticked before.
TEST_F(FleetParamTargetsTest, OkAndEnterWaitForARefillOfTheTree) {
    std::vector<int> targets;
    VehicleChoice choice(&targets);
    CDlgPrarmerConfDevSel& selection = choice.selection;
    ASSERT_TRUE(fleettest::WaitFor([&selection] { return !selection.IsFilling(); }, 60000));
    CDGTreeCtrl* tree = selection.Tree();
    tree->SetCheckState(tree->GetRootItem(), kChecked, TVIS_STATEIMAGEMASK, TRUE);
    auto* ok = static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&selection, IDOK));

    const fleettest::ShortSlices slices;
    g_DevCtrlMgr.RebuildAll();
    ASSERT_TRUE(selection.IsFilling());
    EXPECT_FALSE(ok->isEnabled());
    ok->click();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(selection.result(), 0);
    ASSERT_TRUE(fleettest::WaitFor([&selection] { return !selection.IsFilling(); }, 60000));
    ASSERT_TRUE(ok->isEnabled());
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(targets.size(), static_cast<size_t>(kParamVehicles));
    EXPECT_EQ(selection.result(), IDOK);
}

}  // namespace
