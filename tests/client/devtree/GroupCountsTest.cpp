#include "devtree/GroupCounts.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <random>

#include "DevTreeTestSupport.h"
#include "FleetTestSupport.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace devtreetest;

namespace {

// Every item's text below and with the root, depth first.
void Texts(const CTreeCtrl& tree, HTREEITEM item, QStringList& out) {
    for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        out << tree.GetItemText(item);
        Texts(tree, tree.GetChildItem(item), out);
    }
}

QStringList Texts(const CTreeCtrl& tree) {
    QStringList out;
    Texts(tree, tree.GetRootItem(), out);
    return out;
}

// Three levels of companies (one name with a bracket, two alike), vehicles under each and under the root, some
// with two devices.
Fleet NestedFleet() {
    Fleet fleet;
    fleet.groups = {{1, 0, "North"}, {2, 1, "City"}, {3, 1, "Port (old)"}, {4, 2, "Night"},
                    {5, 0, "South"}, {6, 5, "City"}, {7, 6, "Depot"}};
    for (int v = 1; v <= 60; ++v) {
        const std::string name = "V" + std::to_string(v);
        std::vector<int> online = {v % 3 == 0 ? 1 : 0};
        if (v % 4 == 0) online.push_back(v % 8 == 0 ? 1 : 0);
        fleet.vehicles.push_back({v, name, name, v % 8, 1 + v % 3, 1, v % 5 == 0 ? 1 : 0, online});
    }
    return fleet;
}

class GroupCountsTest : public DevTreeTest {
protected:
    CDevCtrlMgr m_manager;
};

}  // namespace

TEST_F(GroupCountsTest, RunningCountsMatchAFullRecountAfterEveryBatchOfChanges) {
    LoadFleet(NestedFleet());
    CDGTreeCtrl tree;
    m_manager.FillTree(&tree, QStringLiteral("Fleet"), 1, 1, 0, 1);
    CGroupCounts counts(&tree);
    counts.Recount();
    const QStringList first = Texts(tree);
    EXPECT_EQ(first.front(), QStringLiteral("Fleet(25/60)"));
    EXPECT_TRUE(first.contains(QStringLiteral("Port (3/8)"))) << first.join(u'|').toStdString();

    std::mt19937 random(45);
    for (int batch = 0; batch < 40; ++batch) {
        std::vector<int> ids;
        const int size = std::uniform_int_distribution(0, 6)(random);
        for (int i = 0; i < size; ++i) {
            const int id = std::uniform_int_distribution(1, 61)(random);  // 61: no such vehicle
            ids.push_back(id);
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
            if (!vehicle) continue;
            // Some ids are passed without a change, some change twice in a batch.
            if (std::uniform_int_distribution(0, 3)(random) == 0) continue;
            const auto devices = vehicle->CopyDevices();
            const auto& device = devices[std::uniform_int_distribution<size_t>(0, devices.size() - 1)(random)];
            device->SetOnline(device->IsOnline() != 0 ? 0 : 1);
        }
        m_manager.RefreshVehicleItems(ids, &tree);
        counts.Update(ids);
        const QStringList running = Texts(tree);
        CGroupCounts full(&tree);
        full.Recount();
        ASSERT_EQ(running, Texts(tree)) << "batch " << batch;
    }
}

TEST_F(GroupCountsTest, ATreeFilledAgainIsCountedAgain) {
    LoadFleet(NestedFleet());
    CDGTreeCtrl tree;
    m_manager.FillTree(&tree, QStringLiteral("Fleet"), 0, 1, 0, 1);
    CGroupCounts counts(&tree);
    counts.Recount();
    // Two vehicles come online and the tree is filled anew before the counts hear of it.
    for (int id : {1, 2}) g_VehicleBaseMgr.FindVehicleById(id)->SetOnline(1);
    m_manager.FillTree(&tree, QStringLiteral("Fleet"), 0, 1, 0, 1);
    counts.Update({});
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), QStringLiteral("Fleet(27/60)"));
}

// The walk in slices while vehicles go online and offline every turn of the event loop and their level is re-sorted
// by the trees' follow (online first): once the walk and the changes told meanwhile are through, every count is the
// one a walk of the tree as it is now gives, none skipped or counted twice.
TEST_F(GroupCountsTest, AWalkInSlicesCountsRightWhileItsLevelsAreReSorted) {
    Fleet fleet;
    fleet.groups = {{1, 0, "Big"}, {2, 1, "Small"}};
    constexpr int kVehicles = 3000;
    for (int v = 1; v <= kVehicles; ++v) {
        const std::string name = "V" + std::to_string(v);
        fleet.vehicles.push_back({v, name, name, v % 10 == 0 ? 2 : 1, 1, 1, 0, {v % 2}});
    }
    LoadFleet(fleet);
    CDGTreeCtrl tree;
    m_manager.FillTree(&tree, QStringLiteral("Fleet"), 0, 1, 0, 1);
    CGroupCounts counts(&tree);
    const fleettest::ShortSlices slices;
    std::mt19937 random(7);
    int turns = 0;
    QTimer changes;
    changes.setInterval(0);
    QObject::connect(&changes, &QTimer::timeout, [&] {
        std::vector<int> ids;
        for (int i = 0; i < 200; ++i) {
            const int id = std::uniform_int_distribution(1, kVehicles)(random);
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
            vehicle->SetOnline(vehicle->IsOnline() ? 0 : 1);
            ids.push_back(id);
        }
        m_manager.RefreshVehicleItems(ids, &tree);
        counts.Update(ids);
        ++turns;
    });
    changes.start();
    counts.StartRecount();
    ASSERT_TRUE(counts.IsRecounting());
    ASSERT_TRUE(fleettest::WaitFor([&] { return !counts.IsRecounting(); }, 60000));
    changes.stop();
    ASSERT_GT(turns, 0);
    const QStringList walked = Texts(tree);
    CGroupCounts full(&tree);
    full.Recount();
    EXPECT_EQ(walked, Texts(tree)) << turns << " turns";
}
