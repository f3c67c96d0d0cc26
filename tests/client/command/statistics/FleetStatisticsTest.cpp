// The statistics of the whole fleet (the device tree's root): the costs page lists every vehicle of a fee state at
// once, its list told of the rows once, not once a row; the flow statistics read the fleet in slices.

#include <gtest/gtest.h>

#include <algorithm>

#include <QStringList>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "ViewRows.h"
#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/statistics/StatisticsWindows.h"
#include "controls/CxTextButton.h"
#include "controls/XListCtrl.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

constexpr int kStatisticsVehicles = 600;

class FleetStatisticsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(platsim::CFleet::Generated(kStatisticsVehicles, 2));
        // Every other vehicle of the first fee state (a warning row), the rest of the second.
        int n = 0;
        for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList()) {
            vehicle->GetMainDevice()->SetStatePair(n % 2 == 0 ? 256 : 16, n);
            ++n;
        }
    }
};

TEST_F(FleetStatisticsTest, TheCostsOfTheFleetAreListedAtOnce) {
    CDlgDevCostsTotal dialog;
    dialog.SetVehicles(VehiclesOfTreeNode(-1, -1));
    CXListCtrl* costs = dialog.ListOfPage(statestat::kPageCosts);
    {
        const testsupport::RowNotices notices(costs->model());
        dialog.Create();
        EXPECT_TRUE(fleettest::WaitFor([&dialog] { return !dialog.IsFilling(); }));
        EXPECT_EQ(notices.Count(), 1);
    }
    ASSERT_EQ(costs->GetItemCount(), kStatisticsVehicles);
    int warnings = 0;
    for (int row = 0; row < kStatisticsVehicles; ++row)
        warnings += costs->GetItemStatus(row) == statestat::kStatusWarning;
    EXPECT_EQ(warnings, kStatisticsVehicles / 2);
    EXPECT_TRUE(costs->GetItemText(0, 0).startsWith(u'V'));
    // The rows come already in the order a sort by the list's column would give them.
    QStringList shown;
    for (int row = 0; row < kStatisticsVehicles; ++row) shown << costs->GetItemText(row, 0);
    costs->Resort();
    QStringList resorted;
    for (int row = 0; row < kStatisticsVehicles; ++row) resorted << costs->GetItemText(row, 0);
    EXPECT_EQ(resorted, shown);
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());
}

// A click on a heading while the page still fills is kept, and moves nothing meanwhile: once the rows are in, they
// come sorted by that heading, under its arrow. A click then sorts them again at once.
TEST_F(FleetStatisticsTest, AHeadingClickedWhileThePageFillsSortsTheRowsOnceTheyAreIn) {
    const fleettest::ShortSlices slices;
    CDlgDevCostsTotal dialog;
    dialog.SetVehicles(VehiclesOfTreeNode(-1, -1));
    dialog.show();
    ASSERT_TRUE(dialog.IsFilling());
    CXListCtrl* costs = dialog.ListOfPage(statestat::kPageCosts);
    const auto shown = [costs] {
        QStringList texts;
        for (int row = 0; row < costs->GetItemCount(); ++row) texts << costs->GetItemText(row, 0);
        return texts;
    };
    const int filledBy = costs->m_nSortColumn;
    ASSERT_NE(filledBy, 0);
    shelltest::ClickHeading(costs, 0);
    EXPECT_EQ(costs->m_nSortColumn, filledBy);
    ASSERT_TRUE(fleettest::WaitFor([&dialog] { return !dialog.IsFilling(); }));
    ASSERT_EQ(costs->GetItemCount(), kStatisticsVehicles);
    EXPECT_EQ(costs->m_nSortColumn, 0);
    QStringList names = shown();
    std::sort(names.begin(), names.end());
    const bool ascending = costs->m_bSortAscending != FALSE;
    EXPECT_EQ(shown(), ascending ? names : QStringList(names.rbegin(), names.rend()));
    // The rows in, a click sorts them the other way round at once.
    shelltest::ClickHeading(costs, 0);
    EXPECT_EQ(costs->m_bSortAscending != FALSE, !ascending);
    EXPECT_EQ(shown(), ascending ? QStringList(names.rbegin(), names.rend()) : names);
}

// The flow statistics of the whole fleet send their reads a slice at a time: the window opens before they are all
// out, and Export waits for the last of them.
TEST_F(FleetStatisticsTest, TheFlowReadsOfTheFleetGoOutInSlices) {
    const fleettest::ShortSlices slices;
    CDlgDev3gFlowStatistic dialog;
    dialog.SetVehicles(VehiclesOfNode(-1, -1));
    dialog.Create();
    EXPECT_LT(dialog.ReaderCount(), static_cast<size_t>(kStatisticsVehicles));
    EXPECT_FALSE(dialog.ExportButton()->isEnabled());
    EXPECT_TRUE(
        fleettest::WaitFor([&dialog] { return dialog.ReaderCount() == static_cast<size_t>(kStatisticsVehicles); }));
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());
}

}  // namespace
