#include "devtree/DevCtrlMgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "DevTreeTestSupport.h"
#include "FleetTestSupport.h"
#include "WaitUntil.h"
#include "controls/DGTreeCtrl.h"
#include "controls/ListCtrl.h"
#include "controls/TreeCheck.h"
#include "devtree/SlicedTreeFill.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/DevTreeImages.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace devtreetest;
using devtree::ItemKind;

namespace {

class DevCtrlMgrTest : public DevTreeTest {
protected:
    void Fill(CTreeCtrl& tree, int showChannels = 1) {
        m_manager.FillTree(&tree, QStringLiteral("Fleet"), showChannels, 1, 0, 1);
    }
    // Every registered tree refilled (in slices) until these are whole again.
    void RebuildAll(std::initializer_list<const CTreeCtrl*> trees) {
        m_manager.RebuildAll();
        for (const CTreeCtrl* tree : trees) ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(tree); }));
    }
    // Turns the event loop a round at a time until done holds: a fill in slices is looked at between its slices.
    static bool TurnUntil(const std::function<bool()>& done) {
        return testsupport::WaitUntil(
            [&done] {
                QCoreApplication::processEvents();
                return done();
            },
            std::chrono::minutes(1));
    }
    CDevCtrlMgr m_manager;
    QWidget m_owner;
};

// Two levels of companies, vehicles of each device type and state, and the ones that stay out.
Fleet TableFleet() {
    Fleet fleet;
    fleet.groups = {{1, 0, "Demo"}, {2, 1, "City"}, {3, 1, "Airport"}, {9, 77, "Orphan"}};
    fleet.vehicles = {
        {1, "Truck b", "Truck b", 1, 1, 1, 0, {0}},  // offline, type 1
        {2, "Truck a", "Truck a", 1, 3, 1, 0, {1}},  // online, type 3
        {3, "Truck c", "Truck c", 1, 1, 3, 2, {1}},  // online, type 1, icon 3, two channels
        {4, "Bus", "Bus", 2, 2, 1, 0, {0, 1}},       // second device online: online
        {5, "Loose", "Loose", 0, 1, 1, 0, {0}},      // under the root
        {6, "Boat", "Boat", 1, 5, 1, 0, {1}},        // device type 5: never in a tree
        {7, "Lost", "Lost", 42, 1, 1, 0, {1}},       // a group nobody has: not in the tree
        {8, "Truck B", "Truck B", 1, 1, 1, 0, {0}},  // ordinal names: upper case first
    };
    return fleet;
}

}  // namespace

TEST_F(DevCtrlMgrTest, FillPutsGroupsFirstThenOnlineThenLowerTypeThenOrdinalNames) {
    LoadFleet(TableFleet());
    GiveStatus("Truck c-D0", modeltest::Packed(2026, 3, 14, 8));
    CDGTreeCtrl tree;
    Fill(tree);

    const HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(root), nullptr);
    EXPECT_EQ(Children(tree, root), (QStringList{"Demo", "Orphan", "Loose"}));
    const HTREEITEM demo = ChildByText(tree, root, "Demo");
    EXPECT_EQ(Children(tree, demo), (QStringList{"Airport", "City", "Truck c", "Truck a", "Truck B", "Truck b"}));
    EXPECT_EQ(Children(tree, ChildByText(tree, demo, "City")), (QStringList{"Bus"}));

    // Items hold ids; kinds come from the images.
    const HTREEITEM truckC = ChildByText(tree, demo, "Truck c");
    EXPECT_EQ(CDevCtrlMgr::KindOf(&tree, root), ItemKind::Root);
    EXPECT_EQ(CDevCtrlMgr::ItemId(&tree, root), 0);
    EXPECT_EQ(CDevCtrlMgr::KindOf(&tree, demo), ItemKind::Group);
    EXPECT_EQ(CDevCtrlMgr::ItemId(&tree, demo), 1);
    EXPECT_EQ(CDevCtrlMgr::KindOf(&tree, truckC), ItemKind::Vehicle);
    EXPECT_EQ(CDevCtrlMgr::ItemId(&tree, truckC), 3);
    int image = 0;
    int selected = 0;
    tree.GetItemImage(truckC, image, selected);
    EXPECT_EQ(image, 37);  // icon type 3, state 2 (online)
    EXPECT_EQ(selected, 37);
    EXPECT_EQ(Children(tree, truckC).size(), 2);
    const HTREEITEM channel1 = tree.GetNextSiblingItem(tree.GetChildItem(truckC));
    EXPECT_EQ(CDevCtrlMgr::KindOf(&tree, channel1), ItemKind::Channel);
    EXPECT_EQ(CDevCtrlMgr::ItemId(&tree, channel1), 1);
    EXPECT_EQ(controls::CheckIndexOf(*tree.Model(), channel1), controls::kCheckNone);
    EXPECT_EQ(controls::CheckIndexOf(*tree.Model(), truckC), controls::kCheckUnchecked);
    tree.GetItemImage(ChildByText(tree, demo, "Truck b"), image, selected);
    EXPECT_TRUE(CDevCtrlMgr::IsOfflineImage(image));

    // Groups are expanded, vehicles are not; the root is the caret.
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.GetItemState(demo, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree.GetItemState(truckC, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(tree.GetSelectedItem(), root);
    EXPECT_EQ(m_manager.FindVehicleItem(&tree, 3), truckC);
    EXPECT_EQ(m_manager.FindVehicleItem(&tree, 6), nullptr);
    EXPECT_EQ(m_manager.FindGroupItem(&tree, 2), ChildByText(tree, demo, "City"));
    EXPECT_EQ(m_manager.FindVehicleItem(&tree, 7), nullptr);
}

TEST_F(DevCtrlMgrTest, CompaniesOnALoopOfParentsHangUnderTheRootWithEverythingBelowThem) {
    const auto logged = [] {
        QFile file(CLogWriter::GetInstance()->GetCurrentFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("its own ancestor") : 0;
    };
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, std::string>> groups;  // id, parent, name
        QStringList top;                                        // the root's children
    } cases[] = {
        {"its own parent", {{1, 0, "Demo"}, {2, 2, "City"}}, {"City", "Demo"}},
        // 3's parent is 5, 5's is 4, 4's is 3: the walk from 3 meets 3 again.
        {"a ring of three", {{1, 0, "Demo"}, {3, 5, "North"}, {4, 3, "South"}, {5, 4, "East"}}, {"Demo", "North"}},
        // 6 leads into the ring of 7 and 8 without being on it.
        {"a tail into a ring",
         {{1, 0, "Demo"}, {6, 7, "Tail"}, {7, 8, "Ring a"}, {8, 7, "Ring b"}},
         {"Demo", "Ring a"}},
    };
    for (const auto& c : cases) {
        Fleet fleet;
        fleet.groups = c.groups;
        for (size_t n = 0; n < c.groups.size(); ++n) {
            const std::string name = "Car " + std::to_string(n);
            fleet.vehicles.push_back({static_cast<int>(n + 1), name, name, std::get<0>(c.groups[n]), 1, 1, 0, {1}});
        }
        LoadFleet(fleet);
        const qsizetype before = logged();
        CDGTreeCtrl tree;
        Fill(tree);
        Fill(tree);  // logged once, not at every fill
        const HTREEITEM root = tree.GetRootItem();
        QStringList groups;
        for (const QString& child : Children(tree, root))
            if (!child.startsWith(QStringLiteral("Car"))) groups << child;
        EXPECT_EQ(groups, c.top) << c.name;
        for (size_t n = 0; n < c.groups.size(); ++n) {
            EXPECT_NE(m_manager.FindVehicleItem(&tree, static_cast<int>(n + 1)), nullptr) << c.name << " car " << n;
            EXPECT_NE(m_manager.FindGroupItem(&tree, std::get<0>(c.groups[n])), nullptr) << c.name << " group " << n;
        }
        EXPECT_EQ(logged() - before, 1) << c.name;
    }
}

TEST_F(DevCtrlMgrTest, ACompanyWithoutItsParentHangsUnderTheRootAndAVehicleOfNoCompanyIsLoggedOncePerFleet) {
    const auto logged = [](const char* text) {
        QFile file(CLogWriter::GetInstance()->GetCurrentFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll().count(text) : 0;
    };
    // 9's parent 77 is nowhere: 9, the company below it and their vehicles hang under the root. Company 42 is
    // nowhere: its two vehicles stay out. Company 5 is a line the bit-15 build does not place (parent -2).
    Fleet fleet;
    fleet.groups = {{1, 0, "Demo"}, {9, 77, "Orphan"}, {10, 9, "Orphan yard"}, {5, -2, "Line"}};
    fleet.vehicles = {{1, "Car a", "Car a", 1, 1, 1, 0, {1}},    {2, "Car b", "Car b", 9, 1, 1, 0, {1}},
                      {3, "Car c", "Car c", 10, 1, 1, 0, {0}},   {4, "Lost a", "Lost a", 42, 1, 1, 0, {1}},
                      {5, "Lost b", "Lost b", 42, 1, 1, 0, {0}}, {6, "On line", "On line", 5, 1, 1, 0, {1}}};
    LoadFleet(fleet);
    const char* const moved = "company 9 has no parent company 77: shown under the root";
    const char* const lost = "company 42 is unknown: its 2 vehicles (the first Lost a) are not shown";
    const qsizetype movedBefore = logged(moved);
    const qsizetype lostBefore = logged(lost);
    CDGTreeCtrl tree;
    Fill(tree);
    Fill(tree);  // logged once, not at every fill

    const HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(Children(tree, root), (QStringList{"Demo", "Orphan"}));
    const HTREEITEM orphan = ChildByText(tree, root, "Orphan");
    EXPECT_EQ(Children(tree, orphan), (QStringList{"Orphan yard", "Car b"}));
    EXPECT_EQ(Children(tree, ChildByText(tree, orphan, "Orphan yard")), (QStringList{"Car c"}));
    for (int id : {4, 5, 6}) EXPECT_EQ(m_manager.FindVehicleItem(&tree, id), nullptr) << id;
    EXPECT_EQ(m_manager.FindGroupItem(&tree, 5), nullptr);
    EXPECT_EQ(logged(moved) - movedBefore, 1);
    EXPECT_EQ(logged(lost) - lostBefore, 1);

    // The next fleet (another login, a reload) is logged afresh, once again.
    LoadFleet(fleet);
    Fill(tree);
    Fill(tree);
    EXPECT_EQ(logged(moved) - movedBefore, 2);
    EXPECT_EQ(logged(lost) - lostBefore, 2);
}

TEST_F(DevCtrlMgrTest, AnEmptyModelGivesTheRootAloneExpandedAndSelected) {
    LoadFleet({});
    CDGTreeCtrl tree;
    Fill(tree);
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Fleet");
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
    EXPECT_TRUE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(DevCtrlMgrTest, ChannelImagesFollowTheOneLocalRecordKeyAndThePreviewCells) {
    LoadFleet({{}, {{3, "Cam", "Cam", 0, 1, 1, 4, {1}}}});
    g_ConfigLumivoINI.SetDragMainStream(1);
    LocalRecordServices recorder;
    recorder.state = [](const LocalRecordKey& k) {
        if (k.stream != 1) return LocalRecordState::None;  // the key carries the drag stream
        return k.channel == 0   ? LocalRecordState::Recording
               : k.channel == 1 ? LocalRecordState::Waiting
                                : LocalRecordState::None;
    };
    SetLocalRecordServices(recorder);
    DevTreeServices services;
    services.isPreviewShown = [](const LocalRecordKey& k) { return k.channel == 2 && k.stream == 1; };
    SetDevTreeServices(services);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(3);
    ASSERT_TRUE(vehicle);
    EXPECT_EQ(CDevCtrlMgr::GetChannelImage(*vehicle, 0), 7);
    EXPECT_EQ(CDevCtrlMgr::GetChannelImage(*vehicle, 1), 9);
    EXPECT_EQ(CDevCtrlMgr::GetChannelImage(*vehicle, 2), 8);
    EXPECT_EQ(CDevCtrlMgr::GetChannelImage(*vehicle, 3), 5);
    EXPECT_EQ(MakeLocalRecordKey(3, 2), (LocalRecordKey{3, 2, 1}));

    CDGTreeCtrl tree;
    Fill(tree);
    const HTREEITEM item = m_manager.FindVehicleItem(&tree, 3);
    std::vector<int> images;
    for (HTREEITEM c = tree.GetChildItem(item); c != nullptr; c = tree.GetNextSiblingItem(c)) {
        int image = 0;
        int selected = 0;
        tree.GetItemImage(c, image, selected);
        images.push_back(image);
    }
    EXPECT_EQ(images, (std::vector<int>{7, 9, 8, 5}));
}

TEST_F(DevCtrlMgrTest, AVehicleGoingOfflineMovesDownOnceAndTheSelectionStays) {
    Fleet fleet;
    fleet.groups = {{1, 0, "G"}};
    fleet.vehicles = {{1, "A", "A", 1, 1, 1, 0, {1}}, {2, "B", "B", 1, 1, 1, 0, {1}}, {3, "C", "C", 1, 1, 1, 0, {0}}};
    LoadFleet(fleet);
    CDGTreeCtrl tree;
    m_manager.RegisterTreeCtrl(&tree, QStringLiteral("Fleet"), 1, 1, &m_owner, 0);
    RebuildAll({&tree});
    const HTREEITEM group = m_manager.FindGroupItem(&tree, 1);
    EXPECT_EQ(Children(tree, group), (QStringList{"A", "B", "C"}));
    const HTREEITEM a = m_manager.FindVehicleItem(&tree, 1);
    tree.SelectItem(a);

    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(1);
    vehicle->GetMainDevice()->SetOnline(0);
    m_manager.UpdateVehicleAll(*vehicle, 1, 1);  // flagged and kept in order: the image only
    EXPECT_EQ(Children(tree, group), (QStringList{"A", "B", "C"}));
    int image = 0;
    int selected = 0;
    tree.GetItemImage(a, image, selected);
    EXPECT_TRUE(CDevCtrlMgr::IsOfflineImage(image));
    vehicle->GetMainDevice()->SetOnline(1);
    m_manager.UpdateVehicleAll(*vehicle, 0, 0);
    vehicle->GetMainDevice()->SetOnline(0);
    m_manager.UpdateVehicleAll(*vehicle, 0, 0);
    EXPECT_EQ(Children(tree, group), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(tree.GetSelectedItem(), a);

    // Coalesced: two changes, one sort of the level; the selected item keeps the selection.
    const HTREEITEM b = m_manager.FindVehicleItem(&tree, 2);
    tree.SelectItem(b);
    g_VehicleBaseMgr.FindVehicleById(2)->GetMainDevice()->SetOnline(0);
    g_VehicleBaseMgr.FindVehicleById(3)->GetMainDevice()->SetOnline(1);
    m_manager.UpdateVehiclesAll({2, 3});
    EXPECT_EQ(Children(tree, group), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(tree.GetSelectedItem(), b);
    m_manager.UnregisterCtrl(&tree);
    m_manager.UnregisterCtrl(&tree);  // never registered now: nothing
    EXPECT_EQ(m_manager.GetCtrlCount(), 0);
}

TEST_F(DevCtrlMgrTest, CityTextsFollowTheSettingOneUpdateAtATime) {
    LoadFleet({{}, {{1, "Bus 101", "Bus 101", 0, 1, 1, 0, {1}}, {2, "Bus 102", "Bus 102", 0, 1, 1, 0, {1}}}});
    CDGTreeCtrl tree;
    Fill(tree);
    const auto bus1 = g_VehicleBaseMgr.FindVehicleById(1);
    const auto bus2 = g_VehicleBaseMgr.FindVehicleById(2);
    GiveStatus("Bus 101-D0", modeltest::Packed(2026, 3, 14, 8));
    GiveStatus("Bus 102-D0", modeltest::Packed(2026, 3, 14, 8));
    bus1->SetCity(QStringLiteral("Harbour Town"));
    bus2->SetCity(QString());  // no city known: the unknown-position text
    g_ConfigLumivoINI.SetShowCity(1);
    m_manager.UpdateVehicleText(*bus1, &tree, g_ConfigLumivoINI.GetShowCity() != 0);
    m_manager.UpdateVehicleText(*bus2, &tree, g_ConfigLumivoINI.GetShowCity() != 0);
    EXPECT_EQ(tree.GetItemText(m_manager.FindVehicleItem(&tree, 1)), "Bus 101(Harbour Town)");
    EXPECT_EQ(tree.GetItemText(m_manager.FindVehicleItem(&tree, 2)), "Bus 102");
    EXPECT_EQ(m_manager.CityCache().size(), 2u);

    // A rebuild writes plain names and keeps the cache: the suffix comes back only with a new city.
    Fill(tree);
    m_manager.UpdateVehicleText(*bus1, &tree, g_ConfigLumivoINI.GetShowCity() != 0);
    EXPECT_EQ(tree.GetItemText(m_manager.FindVehicleItem(&tree, 1)), "Bus 101");
    bus1->SetCity(QStringLiteral("Old Port"));
    m_manager.UpdateVehicleText(*bus1, &tree, g_ConfigLumivoINI.GetShowCity() != 0);
    EXPECT_EQ(tree.GetItemText(m_manager.FindVehicleItem(&tree, 1)), "Bus 101(Old Port)");

    g_ConfigLumivoINI.SetShowCity(0);
    m_manager.UpdateVehicleText(*bus1, &tree, g_ConfigLumivoINI.GetShowCity() != 0);
    EXPECT_EQ(tree.GetItemText(m_manager.FindVehicleItem(&tree, 1)), "Bus 101");
    EXPECT_EQ(m_manager.CityCache().size(), 1u);
}

// A rebuild of a new fleet: the vehicles keep their boxes, a new one comes unchecked, the groups and the root
// follow their children, and the owner's handler runs after each rebuild.
TEST_F(DevCtrlMgrTest, ARebuildKeepsTheBoxesOfItsVehiclesAndTheGroupsFollowThem) {
    Fleet fleet;
    fleet.groups = {{1, 0, "North"}, {2, 0, "South"}, {3, 0, "Empty"}};
    fleet.vehicles = {{1, "A", "A", 1, 1, 1, 0, {1}}, {2, "B", "B", 1, 1, 1, 0, {0}}, {3, "C", "C", 2, 1, 1, 0, {1}}};
    LoadFleet(fleet);
    CDGTreeCtrl tree;
    int rebuilt = 0;
    m_manager.RegisterTreeCtrl(&tree, QStringLiteral("Fleet"), 1, 1, &m_owner, 0, [&](bool whole) {
        if (whole) ++rebuilt;
    });
    RebuildAll({&tree});
    EXPECT_EQ(rebuilt, 1);
    const auto check = [&](HTREEITEM item) {
        tree.SetCheckState(item, controls::kCheckChecked << 12, TVIS_STATEIMAGEMASK, TRUE);
    };
    check(m_manager.FindGroupItem(&tree, 1));  // A and B
    check(m_manager.FindGroupItem(&tree, 3));
    const auto boxes = [&] {
        QStringList out;
        const HTREEITEM root = tree.GetRootItem();
        out << QStringLiteral("Fleet %1").arg(controls::CheckIndexOf(*tree.Model(), root));
        for (HTREEITEM g = tree.GetChildItem(root); g != nullptr; g = tree.GetNextSiblingItem(g)) {
            out << QStringLiteral("%1 %2").arg(tree.GetItemText(g)).arg(controls::CheckIndexOf(*tree.Model(), g));
            for (HTREEITEM v = tree.GetChildItem(g); v != nullptr; v = tree.GetNextSiblingItem(v))
                out << QStringLiteral(" %1 %2").arg(tree.GetItemText(v)).arg(controls::CheckIndexOf(*tree.Model(), v));
        }
        return out;
    };
    const QStringList checked{"Fleet 2", "Empty 3", "North 3", " A 3", " B 3", "South 1", " C 1"};
    ASSERT_EQ(boxes(), checked);
    RebuildAll({&tree});
    EXPECT_EQ(boxes(), checked);

    // D joins North, B leaves, C moves to North.
    fleet.vehicles = {{1, "A", "A", 1, 1, 1, 0, {1}}, {3, "C", "C", 1, 1, 1, 0, {1}}, {4, "D", "D", 1, 1, 1, 0, {1}}};
    LoadFleet(fleet);
    RebuildAll({&tree});
    EXPECT_EQ(boxes(), (QStringList{"Fleet 2", "Empty 3", "North 2", " A 3", " C 1", " D 1", "South 1"}));
    EXPECT_EQ(rebuilt, 3);

    // A tree nobody checked is left as the fill makes it.
    CDGTreeCtrl plain;
    m_manager.RegisterTreeCtrl(&plain, QStringLiteral("Fleet"), 0, 0, &m_owner, 0);
    RebuildAll({&tree, &plain});
    EXPECT_EQ(controls::CheckIndexOf(*plain.Model(), plain.GetRootItem()), controls::kCheckUnchecked);
    m_manager.UnregisterCtrl(&plain);
    m_manager.UnregisterCtrl(&tree);
}

TEST_F(DevCtrlMgrTest, ListRowsFollowTheirVehiclesAndVanishedOnesGoInOneRebuild) {
    LoadFleet({{},
               {{1, "A", "A", 0, 1, 1, 0, {1}},
                {2, "B", "B", 0, 1, 1, 0, {0}},
                {3, "C", "C", 0, 1, 1, 0, {0}},
                {4, "D", "D", 0, 1, 1, 0, {0}}}});
    CListCtrl list;
    list.InsertColumn(0, QStringLiteral("name"));
    for (int id = 1; id <= 4; ++id) {
        const int row = list.InsertItem(list.GetItemCount(), QString::number(id));
        list.SetItemData(row, static_cast<DWORD_PTR>(id));
    }
    m_manager.RegisterListCtrl(&list, &m_owner);
    const auto a = g_VehicleBaseMgr.FindVehicleById(1);
    m_manager.UpdateVehicleAll(*a, 0, 0);
    EXPECT_EQ(list.Model()->GetRow(0)->image, g_DevTreeImages.GetVehicleImageIndex(*a));
    EXPECT_EQ(list.Model()->GetRow(1)->image, -1);

    LoadFleet({{}, {{1, "A", "A", 0, 1, 1, 0, {1}}, {4, "D", "D", 0, 1, 1, 0, {0}}}});
    m_manager.RebuildAll();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemData(0), 1u);
    EXPECT_EQ(list.GetItemData(1), 4u);
    m_manager.UnregisterCtrl(&list);
}

namespace {

// Every item depth first: its depth, text, images, data, check and expanded states.
QStringList Dump(const CTreeCtrl& tree) {
    QStringList items;
    const auto walk = [&](auto&& self, HTREEITEM item, int depth) -> void {
        for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
            int image = 0;
            int selected = 0;
            tree.GetItemImage(item, image, selected);
            TVITEM data;
            data.mask = TVIF_PARAM;
            data.hItem = item;
            tree.GetItem(&data);
            items << QStringLiteral("%1 %2 %3/%4 %5 %6")
                         .arg(depth)
                         .arg(tree.GetItemText(item))
                         .arg(image)
                         .arg(selected)
                         .arg(static_cast<qlonglong>(data.lParam))
                         .arg(tree.GetItemState(item, TVIS_STATEIMAGEMASK | TVIS_EXPANDED));
            self(self, tree.GetChildItem(item), depth + 1);
        }
    };
    walk(walk, tree.GetRootItem(), 0);
    return items;
}

}  // namespace

// A fill taken in parts (here the smallest: every slice ends at its first look at the clock) makes the tree a fill
// at once makes, with and without channels.
TEST_F(DevCtrlMgrTest, AFillInPartsMakesTheTreeOfAFillAtOnce) {
    LoadFleet(TableFleet());
    GiveStatus("Truck c-D0", modeltest::Packed(2026, 3, 14, 8));
    const fleettest::ShortSlices slices;
    for (const int channels : {0, 1}) {
        CDGTreeCtrl whole;
        Fill(whole, channels);
        CDGTreeCtrl parts;
        bool done = false;
        m_manager.FillInSlices(&parts, QStringLiteral("Fleet"), channels, 1, [&done] { done = true; });
        EXPECT_TRUE(m_manager.IsFilling(&parts)) << channels;
        EXPECT_LT(parts.GetCount(), whole.GetCount()) << channels;
        ASSERT_TRUE(fleettest::WaitFor([&done] { return done; })) << channels;
        EXPECT_FALSE(m_manager.IsFilling(&parts)) << channels;
        EXPECT_EQ(Dump(parts), Dump(whole)) << channels;
        EXPECT_EQ(parts.GetSelectedItem(), parts.GetRootItem());
    }
}

// A company ticked while its vehicles are still to come gets them ticked; an emptied tree ends the fill.
TEST_F(DevCtrlMgrTest, AFillInPartsTicksWhatComesUnderATickedCompanyAndEndsWithItsTree) {
    LoadFleet(TableFleet());
    const fleettest::ShortSlices slices;
    CDGTreeCtrl tree;
    m_manager.FillInSlices(&tree, QStringLiteral("Fleet"), 0, 1, {});
    const HTREEITEM demo = ChildByText(tree, tree.GetRootItem(), "Demo");
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(ChildByText(tree, demo, "Truck a"), nullptr) << "the company's vehicles came in the first slice";
    tree.SetCheckState(demo, 3 << 12, TVIS_STATEIMAGEMASK, TRUE);
    ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(&tree); }));
    for (const char* vehicle : {"Truck c", "Truck a", "Truck B", "Truck b"})
        EXPECT_TRUE(tree.IsItemChecked(ChildByText(tree, demo, vehicle))) << vehicle;
    EXPECT_FALSE(tree.IsItemChecked(ChildByText(tree, tree.GetRootItem(), "Loose")));

    bool done = false;
    m_manager.FillInSlices(&tree, QStringLiteral("Fleet"), 0, 1, [&done] { done = true; });
    ASSERT_TRUE(m_manager.IsFilling(&tree));
    tree.DeleteAllItems();
    ASSERT_TRUE(fleettest::WaitFor([&done] { return done; }));
    EXPECT_FALSE(m_manager.IsFilling(&tree));
    EXPECT_EQ(tree.GetCount(), 0u);
}

// A vehicle whose state moves after its key was taken goes in with the image it has then (the trees' follow found no
// item of it), and a level whose vehicles are going in is sorted once the last is in: the tree ends as a fill at once
// of the fleet as it is then makes it.
TEST_F(DevCtrlMgrTest, AFillInPartsPutsVehiclesInAsTheyAreThenAndSortsALevelOnceItsVehiclesAreIn) {
    constexpr int kVehicles = 2100;  // more than one insertion of a level
    Fleet fleet;
    fleet.groups = {{1, 0, "G"}};
    for (int id = 1; id <= kVehicles; ++id) {
        const std::string name = QStringLiteral("V%1").arg(id, 4, 10, QLatin1Char('0')).toStdString();
        fleet.vehicles.push_back({id, name, name, 1, 1, 1, 0, {0}});
    }
    LoadFleet(fleet);
    CDGTreeCtrl tree;
    m_manager.RegisterTreeCtrl(&tree, QStringLiteral("Fleet"), 0, 1, &m_owner, 0);
    const fleettest::ShortSlices slices;
    m_manager.FillInSlices(&tree, QStringLiteral("Fleet"), 0, 1, {});
    const HTREEITEM group = m_manager.FindGroupItem(&tree, 1);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(TurnUntil([&] { return tree.GetChildItem(group) != nullptr || !m_manager.IsFilling(&tree); }));
    ASSERT_TRUE(m_manager.IsFilling(&tree));
    const QStringList firstPart = Children(tree, group);
    ASSERT_GT(firstPart.size(), 0);
    ASSERT_LT(firstPart.size(), kVehicles);

    // The first vehicle in goes offline to online, and so does the last, still to come; the trees hear of both.
    for (const int id : {1, kVehicles}) g_VehicleBaseMgr.FindVehicleById(id)->GetMainDevice()->SetOnline(1);
    m_manager.UpdateVehiclesAll({1, kVehicles});
    EXPECT_EQ(Children(tree, group), firstPart);  // the level waits for its last vehicle
    ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(&tree); }));
    CDGTreeCtrl whole;
    Fill(whole, 0);
    EXPECT_EQ(Dump(tree), Dump(whole));
    const QStringList order = Children(tree, group);
    ASSERT_EQ(order.size(), kVehicles);
    EXPECT_EQ(order.mid(0, 3), (QStringList{"V0001", "V2100", "V0002"}));
    m_manager.UnregisterCtrl(&tree);
}

// One fill a tree: a refill while the vehicles still come in slices replaces the vehicles still to come, and what
// waited for the first fill (a picker's) is through with the second; a fill at once replaces a fill in slices too.
TEST_F(DevCtrlMgrTest, ARefillWhileATreeFillsInSlicesEndsBothOnceTheTreeIsWhole) {
    Fleet fleet;
    fleet.groups = {{1, 0, "G"}, {2, 0, "H"}};
    for (int id = 1; id <= 400; ++id) {
        const std::string name = "V" + std::to_string(id);
        fleet.vehicles.push_back({id, name, name, 1 + id % 2, 1, 1, 4, {id % 3 == 0 ? 1 : 0}});
    }
    LoadFleet(fleet);
    CDGTreeCtrl whole;
    Fill(whole);
    CDGTreeCtrl tree;
    QStringList ends;
    CSlicedTreeFill picker;
    picker.Start(&tree, QStringLiteral("Fleet"), 1, 1,
                 [&] { ends << QStringLiteral("picker %1").arg(tree.GetCount()); });
    // Whether this fill took one slice or more, the picker's end waits for the refill's.
    m_manager.FillInSlices(&tree, QStringLiteral("Fleet"), 1, 1,
                           [&] { ends << QStringLiteral("refill %1").arg(tree.GetCount()); });
    ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(&tree) && !picker.IsRunning(); }));
    const QString count = QString::number(whole.GetCount());
    EXPECT_EQ(ends, (QStringList{"picker " + count, "refill " + count}));
    EXPECT_EQ(Dump(tree), Dump(whole));

    ends.clear();
    picker.Start(&tree, QStringLiteral("Fleet"), 1, 1,
                 [&] { ends << QStringLiteral("picker %1").arg(tree.GetCount()); });
    Fill(tree);
    EXPECT_FALSE(picker.IsRunning());
    EXPECT_EQ(ends, (QStringList{"picker " + count}));
    {
        // A fill that takes more than a slice however fast the machine, so that it is under way when stopped.
        const fleettest::ShortSlices slices;
        picker.Start(&tree, QStringLiteral("Fleet"), 1, 1, [&] { ends << QStringLiteral("stopped"); });
        ASSERT_TRUE(picker.IsRunning());
        picker.Stop();
    }
    ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(&tree); }));
    EXPECT_EQ(ends, (QStringList{"picker " + count}));
    EXPECT_EQ(Dump(tree), Dump(whole));
}

namespace {

// Vehicles "<prefix><n>" under company 1 and its company 2, every third of a company the model does not hold (42):
// more than a few parts of placing, so that a fill in slices places them over several slices.
Fleet PlacedFleet(const std::string& prefix) {
    Fleet fleet;
    fleet.groups = {{1, 0, "G"}, {2, 1, "H"}};
    for (int id = 1; id <= 2100; ++id) {
        const std::string name = prefix + std::to_string(10000 + id);
        fleet.vehicles.push_back({id, name, name, id % 3 == 0 ? 42 : 1 + id % 2, 1, 1, 0, {id % 5 == 0 ? 1 : 0}});
    }
    return fleet;
}

qsizetype LoggedTimes(const QString& text) {
    QFile file(CLogWriter::GetInstance()->GetCurrentFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll().count(text.toUtf8()) : 0;
}

}  // namespace

// Whether the vehicles are placed under their companies at once or over a fill's slices, the tree is the same and a
// company the model does not hold is logged once, with all its vehicles and the first of them.
TEST_F(DevCtrlMgrTest, AFleetPlacedOverSlicesLogsAnUnknownCompanyOnceWithAllItsVehicles) {
    const QString unknown = QStringLiteral("company 42 is unknown: its 700 vehicles (the first V10003) are not shown");
    LoadFleet(PlacedFleet("V"));
    CDGTreeCtrl whole;
    Fill(whole);
    for (const bool slices : {false, true}) {
        LoadFleet(PlacedFleet("V"));  // a fleet of its own: logged afresh
        const qsizetype before = LoggedTimes(unknown);
        CDGTreeCtrl tree;
        if (slices) {
            const fleettest::ShortSlices shortSlices;
            m_manager.FillInSlices(&tree, QStringLiteral("Fleet"), 1, 1, {});
            EXPECT_EQ(tree.GetCount(), 3u) << "the first slice puts in the root and the companies alone";
            ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(&tree); }));
        } else {
            Fill(tree);
        }
        Fill(tree);  // the same fleet again: logged already
        EXPECT_EQ(Dump(tree), Dump(whole)) << slices;
        EXPECT_EQ(Children(tree, m_manager.FindGroupItem(&tree, 2)).size(), 700) << slices;
        EXPECT_EQ(LoggedTimes(unknown) - before, 1) << slices;
    }
}

// The fleet reloaded while a fill in slices still places its vehicles: the fill goes on with the fleet it began with
// and makes its whole tree; the next fill shows the new fleet.
TEST_F(DevCtrlMgrTest, AFillInSlicesKeepsToTheFleetItBeganWithThroughAReload) {
    LoadFleet(PlacedFleet("V"));
    CDGTreeCtrl whole;
    Fill(whole, 0);
    CDGTreeCtrl tree;
    {
        const fleettest::ShortSlices slices;
        m_manager.FillInSlices(&tree, QStringLiteral("Fleet"), 0, 1, {});
        ASSERT_TRUE(m_manager.IsFilling(&tree));
        ASSERT_EQ(tree.GetCount(), 3u);
        LoadFleet(PlacedFleet("W"));
        ASSERT_TRUE(fleettest::WaitFor([&] { return !m_manager.IsFilling(&tree); }));
    }
    EXPECT_EQ(Dump(tree), Dump(whole));
    Fill(tree, 0);
    EXPECT_EQ(Children(tree, m_manager.FindGroupItem(&tree, 2)).front(), "W10005");
}
