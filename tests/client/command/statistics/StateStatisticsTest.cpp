// The rows of the vehicle state statistics, built from model vehicles: ages, fee states, group texts and which
// vehicles belong on which page; the window's export, and what a page switch or a sort does to one under way.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "ModelTestSupport.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/statistics/StateStatistics.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/XListCtrl.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/DevMDVR.h"
#include "model/ModelEnv.h"
#include "model/VehicleBase.h"

using namespace model;
using namespace modeltest;
using namespace statestat;

namespace {

// Checks the statistics over small fleets, first as rows from FillPage, then as the window shows
// and exports them. AddVehicle and AddGroup fill the fixture's maps, Fill hands them to FillPage
// with the registry, and Open hands the vehicles to a dialog, so a test adds its vehicles before
// it opens the window. The window tests then change pages, start an export and wait for it before
// they look at the file or the tips. Open leaves a tip hook set, which these tests clear at their
// end.
class StateStatisticsTest : public ModelTest {
protected:
    // Stores the vehicle under its IDNO, replacing one with the same IDNO, and gives it a single
    // device named "D" plus the IDNO; hence "DA" in the statuses for vehicle A. The returned
    // pointer shares the stored vehicle, so later changes reach the rows.
    std::shared_ptr<CVehicleBase> AddVehicle(const std::string& idno, int32_t groupId, int32_t online) {
        auto v = std::make_shared<CVehicleBase>();
        const DevListVehicle record = MakeVehicle({.idno = idno, .name = idno, .groupId = groupId});
        v->SetInfo(record);
        v->SetIdno(idno);
        CDevMDVR d;
        d.SetDevInfo(MakeDevice({.vehicleIdno = idno, .idno = "D" + idno, .online = online}));
        v->AddDevice(d);
        m_vehicles[idno] = v;
        return v;
    }
    void AddGroup(int32_t id, const std::string& name) {
        auto g = std::make_shared<CDevGroup>();
        g->SetInfo(MakeGroup(id, 0, name));
        m_groups[id] = g;
        // The registry is emptied and takes the whole group map again, so groups from earlier
        // calls stay known.
        m_registry.Clear();
        m_registry.Merge({}, m_groups);
    }
    std::vector<Row> Fill(Page page) const { return FillPage(page, m_vehicles, m_registry); }
    // The window over the vehicles added, its message tips recorded in tips.
    void Open(CDlgDevCostsTotal& dialog, std::vector<QString>& tips) const {
        // The hook keeps a reference to tips after Open returns, so tips must live until the hook
        // is cleared.
        controls::SetMsgTipHook([&tips](int, const QString& text) {
            tips.push_back(text);
            return 1;
        });
        dialog.SetVehicles(m_vehicles);
        dialog.Create();
    }

    VehicleMap m_vehicles;
    GroupMap m_groups;
    CVehicleBaseMgr m_registry;
};

TEST_F(StateStatisticsTest, LostAgeText) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {3 * 86400 + 2 * 3600 + 5 * 60 + 9, "3T68029 02:05:09"},
        {86399, "23:59:59"},
        {86400, "1T68029 00:00:00"},
        {61, "00:01:01"},
        {1, "00:00:01"},
        {0, ""},
        {-4, ""},
    };
    // The day count appears from 86400 seconds on: 266709 is 3 days and 7509 seconds, shown as
    // 02:05:09, while 86399 has the clock part alone. Zero and negative ages give an empty text.
    for (const auto& c : cases) EXPECT_EQ(LostAgeText(c.seconds), c.text) << c.seconds;
}

// The state counts as a whole number, not by its bits: 17 contains 16 and still gives no row. The
// value is shown without its sign, -12 as 12.
TEST_F(StateStatisticsTest, CostRowsOnlyForTheTwoFeeStates) {
    const struct {
        int32_t state, value;
        const char* text;  // null: no row
        int status;
    } cases[] = {
        {256, -12,
         "T10082"
         "12"
         "T68029",
         kStatusWarning},
        {16, 5,
         "T10085"
         "5"
         "T68029",
         kStatusNormal},
        {256, 0,
         "T10082"
         "0"
         "T68029",
         kStatusWarning},
        {17, 5, nullptr, 0},
        {0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        m_vehicles.clear();
        AddVehicle("A", 0, 1)->GetMainDevice()->SetStatePair(c.state, c.value);
        const std::vector<Row> rows = Fill(kPageCosts);
        if (c.text == nullptr) {
            EXPECT_TRUE(rows.empty()) << c.state;
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << c.state;
        // Group 0 was never added to the registry, so the group cell falls back to T11003.
        EXPECT_EQ(rows[0].cells, (QStringList{"A", "T11003", c.text}));
        EXPECT_EQ(rows[0].status, c.status);
    }
}

TEST_F(StateStatisticsTest, GroupTextPrefersExtraTextThenTheGroupName) {
    AddGroup(7, "Fleet seven");
    auto inGroup = AddVehicle("A", 7, 1);
    auto orphan = AddVehicle("B", 99, 1);
    EXPECT_EQ(GroupText("extra", *inGroup, m_registry), "extra");
    EXPECT_EQ(GroupText("", *inGroup, m_registry), "Fleet seven");
    EXPECT_EQ(GroupText("", *orphan, m_registry), "T11003");
}

TEST_F(StateStatisticsTest, LostPageFollowsTheLostTime) {
    const uint32_t fix = Packed(2026, 3, 10, 6, 0, 0);
    // Now is set 266709 seconds after the status time, so the age cell is exact whatever the real
    // clock says.
    SetNow(LocalTimeToSeconds(PackedTime::Decode(fix)) + 3 * 86400 + 2 * 3600 + 5 * 60 + 9);
    AddGroup(3, "North");
    AddVehicle("A", 3, 0)->UpdateStatus(MakeStatus("DA", fix), true);
    AddVehicle("B", 3, 1)->UpdateStatus(MakeStatus("DB", fix), true);  // online: never lost
    const std::vector<Row> rows = Fill(kPageLost);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells.mid(0, 4), (QStringList{"A", "North", "2026-03-10 06:00:00", "3T68029 02:05:09"}));
    EXPECT_EQ(rows[0].cells.size(), VisibleColumns(kPageLost));
    EXPECT_EQ(rows[0].status, kStatusWarning);

    // Vehicle A is still offline with the same old status; a lost time of 0 alone empties the
    // page.
    SetLostHours(0);
    EXPECT_TRUE(Fill(kPageLost).empty());
}

TEST_F(StateStatisticsTest, OfflinePageHasEightCellsPerOfflineVehicle) {
    // C gets no status at all and is listed just like A, so the page goes by the online state and
    // not by a status time.
    AddVehicle("A", 0, 0)->UpdateStatus(MakeStatus("DA", Packed(2026, 3, 14, 8)), true);
    AddVehicle("B", 0, 1);
    AddVehicle("C", 0, 0);
    const std::vector<Row> rows = Fill(kPageOffline);
    ASSERT_EQ(rows.size(), 2u);  // map order: A, C
    EXPECT_EQ(rows[0].cells[0], "A");
    EXPECT_EQ(rows[1].cells[0], "C");
    for (const Row& row : rows) {
        EXPECT_EQ(row.cells.size(), VisibleColumns(kPageOffline));
        EXPECT_EQ(row.status, kStatusOffline);
        EXPECT_EQ(row.cells[7], "");
    }
    EXPECT_EQ(rows[0].cells[2], "2026-03-14 08:00:00");
    // Only an online vehicle can report a storage-media state (here: no disk reported at all).
    const std::vector<Row> storage = Fill(kPageStorage);
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_EQ(storage[0].cells[0], "B");
    EXPECT_FALSE(storage[0].cells[2].isEmpty());
    EXPECT_EQ(storage[0].status, kStatusWarning);
}

TEST_F(StateStatisticsTest, WindowOpensOnCostsAndExportsTheShownColumns) {
    shelltest::PrepareEnvironment();  // the language file: the headings
    AddVehicle("A", 0, 0)->GetMainDevice()->SetStatePair(256, -12);
    AddVehicle("B", 0, 1)->GetMainDevice()->SetStatePair(16, 5);
    // State 17 keeps C off the costs page, while being offline puts it on the offline page beside
    // A: both pages have two rows, but of different vehicles.
    AddVehicle("C", 0, 0)->GetMainDevice()->SetStatePair(17, 1);
    SetLostHours(0);

    std::vector<QString> tips;
    CDlgDevCostsTotal dialog;
    Open(dialog, tips);
    EXPECT_EQ(dialog.windowTitle(), shelltest::English(10026));  // the menu entry's name, nothing joined to it
    EXPECT_EQ(dialog.CurrentPage(), kPageCosts);
    CXListCtrl* costs = dialog.ListOfPage(kPageCosts);
    ASSERT_EQ(costs->GetItemCount(), 2);
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());
    for (int row = 0; row < 2; ++row) {
        // The row is told by its IDNO cell, so the check holds in either list order.
        const bool a = costs->GetItemText(row, 0) == "A";
        EXPECT_EQ(costs->GetItemText(row, 2), a ? "T10082"
                                                  "12"
                                                  "T68029"
                                                : "T10085"
                                                  "5"
                                                  "T68029");
        EXPECT_EQ(costs->GetItemStatus(row), a ? kStatusWarning : kStatusNormal);
    }

    dialog.PageButton(kPageLost)->click();  // DevLostTime 0: nobody is lost
    EXPECT_EQ(dialog.CurrentPage(), kPageLost);
    EXPECT_EQ(dialog.ListOfPage(kPageLost)->GetItemCount(), 0);
    EXPECT_FALSE(dialog.ExportButton()->isEnabled());
    // isHidden reads the list's own flag, so the check does not need the window to be on screen.
    EXPECT_TRUE(costs->isHidden());
    EXPECT_FALSE(dialog.ListOfPage(kPageLost)->isHidden());
    // Shown, the lost page's last column (the address) starts inside the view and ends at its right edge.
    dialog.show();
    // The lost page is already current, so the test leaves it and comes back, to have it selected
    // while the window is shown.
    dialog.SelectPage(kPageCosts, false);
    dialog.SelectPage(kPageLost, false);
    const CXListCtrl* lost = dialog.ListOfPage(kPageLost);
    EXPECT_LT(lost->columnViewportPosition(4), lost->viewport()->width());
    EXPECT_EQ(lost->columnViewportPosition(4) + lost->columnWidth(4), lost->viewport()->width());

    dialog.SelectPage(kPageOffline, false);
    ASSERT_EQ(dialog.ListOfPage(kPageOffline)->GetItemCount(), 2);
    testsupport::TempDir dir;
    // The folder "new" does not exist yet, so it has to be created before the workbook can be
    // written.
    const QString path = QString::fromStdString((dir.Path() / "new" / "offline.xlsx").string());
    {
        // The chooser is needed only while OnExport asks for the name; the export may go on after
        // the block, hence the wait before the file is read.
        shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return path; });
        dialog.OnExport();
    }
    ASSERT_TRUE(testsupport::WaitForExports());
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    ASSERT_EQ(sheet.rows.size(), 3u);  // the headings and two vehicles
    EXPECT_EQ(sheet.rows[0],
              (QStringList{shelltest::English(20034), shelltest::English(10129), shelltest::English(20010),
                           shelltest::English(27109), shelltest::English(20007), shelltest::English(26018),
                           shelltest::English(20013), shelltest::English(20000)}));
    CXListCtrl* offline = dialog.ListOfPage(kPageOffline);
    // Sheet row 0 holds the headings, so list row 0 is sheet row 1. value gives an empty text past
    // a row's end, which suits the empty eighth cell if the sheet leaves it out.
    for (int row = 0; row < 2; ++row)  // list order
        for (int c = 0; c < 8; ++c) EXPECT_EQ(sheet.rows[row + 1].value(c), offline->GetItemText(row, c));
    EXPECT_EQ(tips.size(), 1u);  // the completion
    controls::SetMsgTipHook(nullptr);
}

// The costs page's export, and the operator turns to another page or sorts the list by a column in the turn after
// it started, before its first rows are read: the export ends without a workbook and the tip says that the list
// changed.
TEST_F(StateStatisticsTest, APageSwitchOrASortDuringAnExportIsToldAsAChangedList) {
    shelltest::PrepareEnvironment();
    AddVehicle("A", 0, 0)->GetMainDevice()->SetStatePair(256, -12);
    AddVehicle("B", 0, 1)->GetMainDevice()->SetStatePair(16, 5);
    std::vector<QString> tips;
    CDlgDevCostsTotal dialog;
    Open(dialog, tips);
    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "costs.xlsx").string());
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"another page", [&dialog] { dialog.PageButton(kPageOffline)->click(); }},
        {"sorted by a column",
         [&dialog] { emit dialog.ListOfPage(kPageCosts)->horizontalHeader()->sectionClicked(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the offline page shown, so every round returns to the costs page
        // before it exports.
        dialog.SelectPage(kPageCosts, false);
        ASSERT_EQ(dialog.ListOfPage(kPageCosts)->GetItemCount(), 2);
        tips.clear();
        {
            shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) {
                // The timer is started while the export asks for its file name and fires when the
                // event loop next runs, so the change falls into an export already under way.
                QTimer::singleShot(0, c.change);
                return path;
            });
            dialog.OnExport();
        }
        ASSERT_TRUE(testsupport::WaitForExports());
        // Comparing the whole vector also shows that no completion tip came besides this one.
        EXPECT_EQ(tips, std::vector<QString>{shelltest::English(35056) + u'\n' + QDir::toNativeSeparators(path)});
        EXPECT_FALSE(QFile::exists(path));
    }
    controls::SetMsgTipHook(nullptr);
}

}  // namespace
