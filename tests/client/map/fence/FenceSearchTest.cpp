// The fence search window: the vehicles inside a drawn area now (for a fleet, after a walk of it in slices), the
// refusals of a search (no vehicle checked, an empty time range), and the stays platsim answers (a stay still
// inside shows no leave), with a second press stopping silently and nothing a stopped search left queued reaching
// the next one.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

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
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevTree.h"
#include "map/fence/DlgDevSearchFence.h"
#include "map/fence/FenceMessages.h"
#include "map/fence/FenceWindows.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "ViewRows.h"
#include "WaitUntil.h"

// The process's window hooks (platform/core), to hold some posts back and pass the others on.
extern "C" std::atomic<const platform::WindowHooks*> OrvaneWindowHooks;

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

// While it lives, the fence search's messages posted by the query thread are held back instead of queued (the
// event loop does not turn meanwhile); Release queues them, in order, as if they had waited in the queue all
// along.
class HeldSearchPosts {
public:
    HeldSearchPosts() : m_saved(*OrvaneWindowHooks.load()) {
        s_post = m_saved.post;
        platform::WindowHooks hooks = m_saved;
        hooks.post = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (message != fence::WM_FENCE_SEARCH_MSG && message != fence::WM_FENCE_SEARCH_DATA)
                return s_post(window, message, wParam, lParam);
            std::lock_guard<std::mutex> lock(s_lock);
            s_held.push_back({window, message, wParam, lParam});
            return TRUE;
        };
        platform::InstallWindowHooks(hooks);
    }
    ~HeldSearchPosts() { Release(); }

    // Waits until the search's end or failure has been posted.
    bool WaitForTheEnd() const {
        return testsupport::WaitUntil([] {
            std::lock_guard<std::mutex> lock(s_lock);
            return std::any_of(s_held.begin(), s_held.end(),
                               [](const Post& p) { return p.message == fence::WM_FENCE_SEARCH_MSG; });
        });
    }
    size_t HeldCount() const {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_held.size();
    }
    void Release() {
        platform::InstallWindowHooks(m_saved);
        std::lock_guard<std::mutex> lock(s_lock);
        for (const Post& p : s_held) s_post(p.window, p.message, p.wParam, p.lParam);
        s_held.clear();
    }

private:
    struct Post {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    platform::WindowHooks m_saved;
    static inline BOOL (*s_post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    static inline std::mutex s_lock;
    static inline std::vector<Post> s_held;
};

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
    ASSERT_TRUE(fleettest::WaitFor([&search] { return !search.IsListingArea(); }));
    ASSERT_EQ(search.List()->GetItemCount(), 1);
    EXPECT_EQ(search.List()->GetItemText(0, 0), "1");
    EXPECT_EQ(search.List()->GetItemText(0, 1), "BUS-101");
    EXPECT_EQ(search.List()->GetItemText(0, 2), "2026-05-04 08:30:00");
    EXPECT_FALSE(search.List()->GetItemText(0, 3).isEmpty());
    search.SetArea(Area("113.9,114.1", "22.6,22.59"));
    search.LoadAreaShape();
    EXPECT_EQ(search.List()->GetItemCount(), 0);
    ASSERT_TRUE(fleettest::WaitFor([&search] { return !search.IsListingArea(); }));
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

// Search, search again (stop) while the first search's stays and end still wait in the queue, search once more:
// what the first search left neither joins the new list nor ends or fails the new search.
TEST_F(FenceSearchTest, WhatAStoppedSearchLeftQueuedNeverReachesTheNextOne) {
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    {
        CLinkaraSession session(sim);
        ASSERT_TRUE(session.LoggedIn());
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(fails ? "the first search fails" : "the first search ends");
            m_tips.clear();
            CDlgDevSearchFence search(nullptr);
            search.Create();
            search.SetArea(Area("113.95,114.0", "22.6,22.5"));
            const QDateTime day(QDate(2026, 5, 4), QTime(0, 0, 0));
            search.SetRange(day, day.addSecs(86399));
            if (fails) sim.UserData().ForceResult(4, 24, 110, 1);
            {
                HeldSearchPosts held;
                search.OnSearch();
                ASSERT_TRUE(held.WaitForTheEnd());
                EXPECT_EQ(held.HeldCount(), fails ? 1u : 5u);  // four stays and the end, or the failure
                search.OnSearch();
                EXPECT_FALSE(search.IsSearching());
                // The next search: the server answers its header and then nothing.
                sim.UserData().HoldQuery(24, true);
                search.OnSearch();
                EXPECT_TRUE(search.IsSearching());
            }
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            EXPECT_TRUE(search.IsSearching());
            EXPECT_EQ(search.SearchButton()->text(), English(27026));
            EXPECT_EQ(search.List()->GetItemCount(), 0);
            EXPECT_TRUE(m_tips.isEmpty());
            sim.UserData().HoldQuery(24, false);
        }
    }
    sim.Stop();
}

// A search reads the vehicles checked in the tree: over a fleet that fills in many slices, the Search button is off
// until the last vehicle is in, and a search the map asks for meanwhile runs once it is (here it finds nothing
// checked, the root unchecked while the tree filled).
TEST_F(FenceSearchTest, ASearchWaitsForTheWholeTree) {
    fleettest::LoadFleet(platsim::CFleet::Generated(2000, 1), 2);
    const fleettest::ShortSlices slices;
    CDlgDevSearchFence search(nullptr);
    search.Create();
    ASSERT_TRUE(search.Tree()->IsFilling());
    EXPECT_FALSE(search.SearchButton()->isEnabled());
    CDGTreeCtrl* tree = search.Tree()->Tree();
    tree->SetCheckState(tree->GetRootItem(), controls::kCheckUnchecked << 12, 0xF000, TRUE);
    search.OnSearch();
    search.StartSearchIfIdle();
    EXPECT_TRUE(m_tips.isEmpty());
    EXPECT_FALSE(search.IsSearching());
    ASSERT_TRUE(fleettest::WaitFor([&] { return !search.Tree()->IsFilling(); }, 60000));
    EXPECT_TRUE(search.SearchButton()->isEnabled());
    EXPECT_EQ(m_tips, QStringList({English(60020)}));
}

// A reload of the fleet refills the search's tree too: the Search button is off until the refilled tree is whole, and
// a search the map asks for meanwhile runs then, over the vehicles still checked (not a half-filled, unchecked tree
// that says no vehicle is checked).
TEST_F(FenceSearchTest, ASearchWaitsForARefillOfTheTree) {
    fleettest::LoadFleet(platsim::CFleet::Generated(2000, 1), 2);
    CDlgDevSearchFence search(nullptr);
    search.Create();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !search.Tree()->IsFilling(); }, 60000));
    CDGTreeCtrl* tree = search.Tree()->Tree();
    ASSERT_EQ(controls::CheckIndexOf(*tree->Model(), tree->GetRootItem()), controls::kCheckChecked);
    const fleettest::ShortSlices slices;
    g_DevCtrlMgr.RebuildAll();
    ASSERT_TRUE(search.Tree()->IsFilling());
    EXPECT_FALSE(search.SearchButton()->isEnabled());
    search.StartSearchIfIdle();
    EXPECT_FALSE(search.IsSearching());
    EXPECT_TRUE(m_tips.isEmpty()) << m_tips.join(u'|').toStdString();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !search.Tree()->IsFilling(); }, 60000));
    EXPECT_TRUE(search.SearchButton()->isEnabled());
    EXPECT_EQ(controls::CheckIndexOf(*tree->Model(), tree->GetRootItem()), controls::kCheckChecked);
    // The search ran over the checked vehicles (no server answers here), not refused for want of one.
    EXPECT_FALSE(m_tips.contains(English(60020))) << m_tips.join(u'|').toStdString();
    search.StopSearch();
}

namespace {

// A fleet whose every other vehicle stands inside the area 113.9-114.1, 22.5-22.6, the others far east of it.
class FenceAreaOfAFleetTest : public FleetTest {
protected:
    static constexpr int kVehicles = 1000;
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2));
        int n = 0;
        for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList()) {
            const int32_t longitude = n % 2 == 0 ? 113950000 + n : 115000000;
            vehicle->UpdateStatus(modeltest::MakeStatus(vehicle->GetMainDevice()->GetIdno(),
                                                        modeltest::Packed(2026, 5, 4, 8, 30), longitude, 22550000),
                                  false);
            ++n;
        }
    }
};

}  // namespace

// The map hands an area over to the window (hidden, as after an earlier search): it shows, and once its walk of the
// fleet is through (many slices here) it lists the vehicles inside in IDNO order, its list emptied and then told of
// them once.
TEST_F(FenceAreaOfAFleetTest, TheVehiclesInsideAreListedWholeAndAtOnce) {
    const fleettest::ShortSlices shortSlices;
    CDlgDevSearchFence* search = fence::ShowDevSearchFence(model::UserMapObject{});
    search->hide();
    {
        const testsupport::RowNotices notices(search->List()->model());
        EXPECT_EQ(fence::ShowDevSearchFence(Area("113.9,114.1", "22.6,22.5")), search);
        EXPECT_TRUE(search->isVisible());
        EXPECT_TRUE(search->IsListingArea());
        ASSERT_TRUE(fleettest::WaitFor([search] { return !search->IsListingArea(); }));
        EXPECT_EQ(search->List()->GetItemCount(), kVehicles / 2);
        EXPECT_EQ(notices.Count(), 2);
    }
    CXListCtrl* list = search->List();
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(0, 1), "V100000");
    EXPECT_EQ(list->GetItemText(0, 2), "2026-05-04 08:30:00");
    EXPECT_FALSE(list->GetItemText(0, 3).isEmpty());
    EXPECT_EQ(list->GetItemText(kVehicles / 2 - 1, 0), QString::number(kVehicles / 2));
    EXPECT_EQ(list->GetItemText(kVehicles / 2 - 1, 1), "V100998");
    delete search;
}
