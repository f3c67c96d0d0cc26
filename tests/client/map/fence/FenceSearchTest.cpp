// The fence search window: the vehicles inside a drawn area now, the refusals of a search (no vehicle checked,
// an empty time range), and the stays platsim answers (a stay still inside shows no leave), with a second press
// stopping silently.

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>

#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "ModelTestSupport.h"
#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "controls/XListCtrl.h"
#include "linkara/linkara.h"
#include "devtree/pickers/DlgDevTree.h"
#include "map/fence/DlgDevSearchFence.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using fleettest::FleetTest;
using shelltest::English;
namespace mo = model::mapobj;

namespace {

model::UserMapObject Area(const char* lons, const char* lats) {
    model::UserMapObject area{};
    model::WriteI32(area, mo::kType, 2);
    model::WriteText(area, mo::kFirstPoints, mo::kPointsSize, lons);
    model::WriteText(area, mo::kSecondPoints, mo::kPointsSize, lats);
    return area;
}

class FenceSearchTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(fleettest::SmallFleet(), 2);
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        FleetTest::TearDown();
    }
    QStringList m_tips;
};

}  // namespace

TEST_F(FenceSearchTest, VehiclesNowInsideTheAreaAreListed) {
    const auto status = modeltest::MakeStatus("D20001", modeltest::Packed(2026, 5, 4, 8, 30), 113975000, 22570000);
    g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->UpdateStatus(status, false);
    CDlgDevSearchFence search(nullptr);
    search.Create();
    search.SetArea(Area("113.9,114.1", "22.6,22.5"));
    search.LoadAreaShape();
    ASSERT_EQ(search.List()->GetItemCount(), 1);
    EXPECT_EQ(search.List()->GetItemText(0, 0), "1");
    EXPECT_EQ(search.List()->GetItemText(0, 1), "BUS-101");
    EXPECT_EQ(search.List()->GetItemText(0, 2), "2026-05-04 08:30:00");
    EXPECT_FALSE(search.List()->GetItemText(0, 3).isEmpty());
    search.SetArea(Area("113.9,114.1", "22.6,22.59"));
    search.LoadAreaShape();
    EXPECT_EQ(search.List()->GetItemCount(), 0);
}

TEST_F(FenceSearchTest, SearchAgainstPlatsimListsStaysAndASecondPressStops) {
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    {
        CLinkaraSession session(sim);
        ASSERT_TRUE(session.LoggedIn());
        {
            CDlgDevSearchFence search(nullptr);
            search.Create();
            search.SetArea(Area("113.95,114.0", "22.6,22.5"));
            const QDateTime day(QDate(2026, 5, 4), QTime(0, 0, 0));
            search.SetRange(day, day.addSecs(86399));
            CDGTreeCtrl* tree = search.Tree()->Tree();
            tree->SetCheckState(tree->GetRootItem(), controls::kCheckUnchecked << 12, 0xF000, TRUE);
            search.OnSearch();
            EXPECT_EQ(m_tips, QStringList({English(60020)}));
            EXPECT_FALSE(search.IsSearching());
            tree->SetCheckState(tree->GetRootItem(), controls::kCheckChecked << 12, 0xF000, TRUE);
            m_tips.clear();

            search.SetRange(day, day);
            search.OnSearch();
            EXPECT_EQ(m_tips, QStringList({English(27029)}));
            EXPECT_FALSE(search.IsSearching());

            search.SetRange(day, day.addSecs(86399));
            search.OnSearch();
            EXPECT_EQ(search.SearchButton()->text(), English(27026));
            ASSERT_TRUE(fleettest::WaitFor([&] { return !search.IsSearching(); }));
            EXPECT_EQ(search.SearchButton()->text(), English(27009));
            // Two stays for each of the two listed vehicles (the type-5 one is in no tree).
            ASSERT_EQ(search.List()->GetItemCount(), 4);
            EXPECT_EQ(search.List()->GetItemText(0, 2), "2026-05-04 08:00:00");
            EXPECT_EQ(search.List()->GetItemText(0, 4), "2026-05-04 08:25:00");
            EXPECT_EQ(search.List()->GetItemText(1, 2), "2026-05-04 17:10:00");
            EXPECT_TRUE(search.List()->GetItemText(1, 4).isEmpty());
            EXPECT_TRUE(search.List()->GetItemText(1, 5).isEmpty());

            sim.UserData().HoldQuery(24, true);
            search.OnSearch();
            EXPECT_TRUE(search.IsSearching());
            search.OnSearch();
            EXPECT_FALSE(search.IsSearching());
            EXPECT_EQ(search.SearchButton()->text(), English(27009));
            EXPECT_EQ(m_tips.size(), 1);
        }
    }
    sim.Stop();
}
