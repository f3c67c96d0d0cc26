// The modal vehicle picker and the embedded device tree: what a caller gets back for checks and choices, and
// what the embedded tree tells its host.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "FleetEdits.h"
#include "FleetTestSupport.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "devtree/pickers/DlgDevList.h"
#include "devtree/pickers/DlgDevTree.h"
#include "foundation/VersionsMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

using fleettest::FleetTest;

namespace {

constexpr UINT kChecked = 3 << 12;

// The item of the path of texts below the root ("" for the root itself).
HTREEITEM ItemAt(const CTreeCtrl& tree, const QStringList& path) {
    HTREEITEM item = tree.GetRootItem();
    for (const QString& text : path) {
        item = tree.GetChildItem(item);
        // "#n": the n-th child (0-based), else the child of that text.
        for (int n = text.startsWith('#') ? text.mid(1).toInt() : -1; item != nullptr && n > 0; --n)
            item = tree.GetNextSiblingItem(item);
        while (!text.startsWith('#') && item != nullptr && tree.GetItemText(item) != text)
            item = tree.GetNextSiblingItem(item);
        if (item == nullptr) return nullptr;
    }
    return item;
}

class DevListTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        // Server version 1: names and IDNOs differ.
        fleettest::LoadFleet(fleettest::SmallFleet(), 1);
    }
    // Opens the picker (without running it modally) and ends it as the OK button does.
    static void PressOk(CDlgDevList& dialog) { static_cast<QDialog&>(dialog).accept(); }
};

}  // namespace

TEST_F(DevListTest, CheckModeReturnsTheCheckedVehiclesInTreeOrder) {
    struct Case {
        QStringList checked;  // paths of the items checked before OK
        std::vector<const char*> expected;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        // A checked group yields its vehicles (sub-groups included), never the group itself.
        {{"Demo Transport"}, {"BUS-101", "DVS-7"}},
        {{"Demo Transport/City Buses"}, {"BUS-101"}},
        {{"Demo Transport/Depot camera"}, {"DVS-7"}},
    };
    for (const Case& c : cases) {
        CDlgDevList dialog(nullptr);
        dialog.Create();
        CDGTreeCtrl* tree = dialog.Tree();
        ASSERT_NE(tree->GetImageList(TVSIL_STATE), nullptr);
        for (const QString& path : c.checked) {
            HTREEITEM item = ItemAt(*tree, path.split('/'));
            ASSERT_NE(item, nullptr) << path.toStdString();
            tree->SetCheckState(item, kChecked, TVIS_STATEIMAGEMASK, TRUE);
        }
        PressOk(dialog);
        EXPECT_EQ(dialog.result(), IDOK);
        std::vector<int> expected;
        for (const char* idno : c.expected) expected.push_back(fleettest::VehicleId(idno));
        EXPECT_EQ(dialog.m_checkedVehicles, expected) << c.checked.join(',').toStdString();
    }
}

TEST_F(DevListTest, SingleChoiceTakesTheCaretOrTheComboText) {
    const int bus = fleettest::VehicleId("BUS-101");
    struct Case {
        QStringList caret;  // empty: the root
        QString comboText;
        int vehicle;
        int channel;
    };
    const std::vector<Case> cases = {
        {{}, {}, 0, -1},                                                  // the root gives nothing
        {{"Demo Transport", "City Buses"}, {}, 0, -1},                    // neither does a group
        {{"Demo Transport", "City Buses", "Bus 101"}, {}, bus, -1},       // a vehicle
        {{"Demo Transport", "City Buses", "Bus 101", "#2"}, {}, bus, 2},  // a channel: its vehicle and index
        // A vehicle typed into the combo becomes the caret before the choice is read.
        {{}, QStringLiteral("Bus 101(City Buses)"), bus, -1},
        {{}, QStringLiteral("BUS-101"), bus, -1},
        {{}, QStringLiteral("nobody"), 0, -1},
    };
    for (const Case& c : cases) {
        CDlgDevList dialog(nullptr);
        dialog.m_nCheckMode = 0;
        dialog.Create();
        CDGTreeCtrl* tree = dialog.Tree();
        EXPECT_EQ(tree->GetImageList(TVSIL_STATE), nullptr);
        HTREEITEM caret = ItemAt(*tree, c.caret);
        ASSERT_NE(caret, nullptr) << c.caret.join('/').toStdString();
        tree->SelectItem(caret);
        dialog.Combo()->Combo()->lineEdit()->setText(c.comboText);
        PressOk(dialog);
        EXPECT_EQ(dialog.m_nSelectedVehicle, c.vehicle) << c.caret.join('/').toStdString() << c.comboText.toStdString();
        EXPECT_EQ(dialog.m_nSelectedChannel, c.channel) << c.caret.join('/').toStdString();
        EXPECT_TRUE(dialog.m_checkedVehicles.empty());
    }
}

TEST_F(DevListTest, GroupsOnlyBuildListsGroupsAndChoosesAGroup) {
    ScopedClientBits bits({1u << 15, 0});
    CDlgDevList dialog(nullptr);
    dialog.m_nCheckMode = 0;
    dialog.Create();
    CDGTreeCtrl* tree = dialog.Tree();
    // One level of groups in ascending id under the root, no vehicles.
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "All vehicles");
    QStringList groups;
    for (HTREEITEM item = tree->GetChildItem(tree->GetRootItem()); item; item = tree->GetNextSiblingItem(item)) {
        groups << tree->GetItemText(item);
        EXPECT_EQ(tree->GetChildItem(item), nullptr);
    }
    EXPECT_EQ(groups, (QStringList{"Demo Transport", "City Buses"}));
    tree->SelectItem(ItemAt(*tree, {"City Buses"}));
    PressOk(dialog);
    EXPECT_EQ(dialog.m_nSelectedVehicle, 2);
    EXPECT_EQ(dialog.m_nSelectedChannel, -1);
}

TEST_F(DevListTest, TitleSaysWhatThePickerAsksInBothModes) {
    for (const int checkMode : {1, 0}) {
        CDlgDevList dialog(nullptr);
        dialog.m_nCheckMode = checkMode;
        dialog.Create();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select vehicles")) << checkMode;
    }
}

TEST_F(DevListTest, CancelLeavesTheResultsUntouched) {
    CDlgDevList dialog(nullptr);
    dialog.Create();
    dialog.Tree()->SetCheckState(dialog.Tree()->GetRootItem(), kChecked, TVIS_STATEIMAGEMASK, TRUE);
    static_cast<QDialog&>(dialog).reject();
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_TRUE(dialog.m_checkedVehicles.empty());
}

// A reload of the fleet while the picker is open (its vehicle gone, another moved to another company) refills its tree
// as the other trees of the fleet: the vehicle gone leaves it, and what the operator ticked stays ticked.
TEST_F(DevListTest, AnOpenPickerFollowsAReloadAndKeepsItsTicks) {
    platsim::CFleetEdits edits(fleettest::SmallFleet());
    fleettest::LoadFleet(*edits.Listed(), 1);
    const int bus = fleettest::VehicleId("BUS-101");
    const int camera = fleettest::VehicleId("DVS-7");
    CDlgDevList dialog(nullptr);
    dialog.Create();
    CDGTreeCtrl* tree = dialog.Tree();
    ASSERT_NE(g_DevCtrlMgr.FindVehicleItem(tree, bus), nullptr);
    tree->SetCheckState(g_DevCtrlMgr.FindVehicleItem(tree, camera), kChecked, TVIS_STATEIMAGEMASK, TRUE);

    ASSERT_EQ(edits.RemoveVehicle("BUS-101"), "");
    ASSERT_EQ(edits.MoveVehicle("DVS-7", 2), "");
    fleettest::LoadFleet(*edits.Listed(), 1);
    g_DevCtrlMgr.RebuildAll();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsFilling(); }));
    EXPECT_EQ(g_DevCtrlMgr.FindVehicleItem(tree, bus), nullptr);
    EXPECT_NE(ItemAt(*tree, {"Demo Transport", "City Buses", "Depot camera"}), nullptr);
    PressOk(dialog);
    EXPECT_EQ(dialog.m_checkedVehicles, std::vector<int>{camera});
}

namespace {

struct Host : IDevTreeNotify {
    bool allowLeave = true;
    std::vector<int> selected;
    std::vector<int> asked;
    void OnTreeVehicleSelected(int vehicleId) override { selected.push_back(vehicleId); }
    bool CanLeaveTreeVehicle(int vehicleId) override {
        asked.push_back(vehicleId);
        return allowLeave;
    }
};

}  // namespace

TEST_F(DevListTest, EmbeddedTreeReportsSelectionsAndHonoursARefusal) {
    const int bus = fleettest::VehicleId("BUS-101");
    const int depot = fleettest::VehicleId("DVS-7");
    const int adapters = g_DevCtrlMgr.GetCtrlCount();
    Host host;
    {
        CDlgDevTree tree(nullptr);
        tree.SetNotifyWnd(&host);
        tree.Create();
        EXPECT_EQ(g_DevCtrlMgr.GetCtrlCount(), adapters + 1);  // follows live state
        CDGTreeCtrl* ctrl = tree.Tree();
        EXPECT_EQ(host.selected, std::vector<int>{-1});  // the fill selects the root
        host.selected.clear();
        EXPECT_EQ(ctrl->GetChildItem(ItemAt(*ctrl, {"Demo Transport", "City Buses", "Bus 101"})), nullptr);

        ctrl->SelectItem(ItemAt(*ctrl, {"Demo Transport", "City Buses", "Bus 101"}));
        EXPECT_EQ(tree.GetSelectedVehicle(), bus);
        ctrl->SelectItem(ItemAt(*ctrl, {"Demo Transport"}));  // leaving a vehicle asks the host
        EXPECT_EQ(tree.GetSelectedVehicle(), -1);
        ctrl->SelectItem(ItemAt(*ctrl, {"Demo Transport", "Depot camera"}));
        EXPECT_EQ(host.selected, (std::vector<int>{bus, -1, depot}));
        EXPECT_EQ(host.asked, std::vector<int>{bus});

        // Refused: the vehicle stays selected and no selection is reported.
        host.allowLeave = false;
        ctrl->SelectItem(ItemAt(*ctrl, {"Demo Transport", "City Buses", "Bus 101"}));
        EXPECT_EQ(ctrl->GetSelectedItem(), ItemAt(*ctrl, {"Demo Transport", "Depot camera"}));
        EXPECT_EQ(tree.GetSelectedVehicle(), depot);
        EXPECT_EQ(host.selected.size(), 3u);
        EXPECT_EQ(host.asked, (std::vector<int>{bus, depot}));
        // The device registry of the fill is kept for the host.
        EXPECT_NE(tree.Devices().FindDeviceByIdno("BUS-101"), nullptr);
    }
    EXPECT_EQ(g_DevCtrlMgr.GetCtrlCount(), adapters);
}

TEST_F(DevListTest, EmbeddedTreeInCheckModeStartsAllChecked) {
    for (int checkAll : {1, 0}) {
        CDlgDevTree tree(nullptr);
        tree.m_nCheckMode = 1;
        tree.m_nCheckAllAtStart = checkAll;
        tree.Create();
        std::vector<int> ids;
        tree.GetCheckedVehicles(ids);
        EXPECT_EQ(ids, checkAll ? (std::vector<int>{fleettest::VehicleId("BUS-101"), fleettest::VehicleId("DVS-7")})
                                : std::vector<int>{});
    }
}

namespace {

// A vehicle of the fleet that the tree does not hold yet.
int VehicleNotYetIn(CTreeCtrl* tree) {
    for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList())
        if (g_DevCtrlMgr.FindVehicleItem(tree, vehicle->GetId()) == nullptr) return vehicle->GetId();
    return -1;
}

bool ProgressShown(CTreeCtrl* tree) {
    const auto* bar = tree->findChild<QProgressBar*>();
    return bar != nullptr && bar->isVisible();
}

}  // namespace

// Over a fleet that fills in many slices, what reads the whole tree waits for the last vehicle, the fill's progress
// shown meanwhile: the picker's OK, for the ticked root and for a vehicle typed into its combo, and what the
// embedded tree's host does with the checked vehicles.
TEST_F(DevListTest, WhatReadsTheWholeTreeWaitsForTheFill) {
    constexpr int kVehicles = 1000;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 1), 1);
    const fleettest::ShortSlices slices;

    for (const int checkMode : {1, 0}) {
        SCOPED_TRACE(checkMode);
        CDlgDevList dialog(nullptr);
        dialog.m_nCheckMode = checkMode;
        dialog.show();
        CDGTreeCtrl* tree = dialog.Tree();
        auto* ok = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, IDOK));
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(dialog.IsFilling());
        const int typed = VehicleNotYetIn(tree);
        ASSERT_NE(typed, -1);
        if (checkMode != 0) {
            tree->SetCheckState(tree->GetRootItem(), kChecked, TVIS_STATEIMAGEMASK, TRUE);
        } else {
            dialog.Combo()->Combo()->lineEdit()->setText(g_VehicleBaseMgr.FindVehicleById(typed)->GetDisplayName());
        }
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(ProgressShown(tree));
        PressOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsFilling(); }, 60000));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_FALSE(ProgressShown(tree));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        if (checkMode != 0) {
            EXPECT_EQ(dialog.m_checkedVehicles.size(), static_cast<size_t>(kVehicles));
        } else {
            EXPECT_EQ(dialog.m_nSelectedVehicle, typed);
        }
    }

    QWidget host;
    auto* search = new QPushButton(&host);
    auto* tree = new CDlgDevTree(&host);
    tree->m_nCheckMode = 1;
    tree->HoldWhileFilling({search});
    tree->Create();
    host.show();
    ASSERT_TRUE(tree->IsFilling());
    EXPECT_FALSE(search->isEnabled());
    EXPECT_TRUE(ProgressShown(tree->Tree()));
    std::vector<int> checked;
    tree->WhenFilled([&] { tree->GetCheckedVehicles(checked); });
    EXPECT_TRUE(checked.empty());
    ASSERT_TRUE(fleettest::WaitFor([&] { return !tree->IsFilling(); }, 60000));
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(checked.size(), static_cast<size_t>(kVehicles));
}

// Enter, from the tree or the keypad, ends the picker as OK does once its tree is whole; typed into the combo it
// takes the typed vehicle. Before that OK is off and Enter leaves the picker open with nothing chosen.
TEST_F(DevListTest, EnterActsAsOkWhileOkIsOn) {
    constexpr int kVehicles = 1000;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 1), 1);
    const int first = fleettest::VehicleId("V100000");
    const int last = fleettest::VehicleId("V100999");
    struct Case {
        const char* name;
        int checkMode;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool inCombo;  // else in the tree
    };
    const Case cases[] = {
        {"ticked root, Return", 1, Qt::Key_Return, Qt::NoModifier, false},
        {"ticked root, keypad Enter", 1, Qt::Key_Enter, Qt::KeypadModifier, false},
        {"caret on a vehicle, Return", 0, Qt::Key_Return, Qt::NoModifier, false},
        {"vehicle typed into the combo, Return there", 0, Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fleettest::ShortSlices slices;
        CDlgDevList dialog(nullptr);
        dialog.m_nCheckMode = c.checkMode;
        dialog.show();
        CDGTreeCtrl* tree = dialog.Tree();
        QWidget* target = c.inCombo ? static_cast<QWidget*>(dialog.Combo()->Combo()) : tree;
        ASSERT_TRUE(dialog.IsFilling());
        if (c.checkMode != 0) tree->SetCheckState(tree->GetRootItem(), kChecked, TVIS_STATEIMAGEMASK, TRUE);
        if (c.inCombo) dialog.Combo()->Combo()->lineEdit()->setText(QStringLiteral("V100999"));
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsFilling(); }, 60000));
        if (c.checkMode == 0 && !c.inCombo) tree->SelectItem(g_DevCtrlMgr.FindVehicleItem(tree, first));
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), IDOK);
        if (c.checkMode != 0) {
            EXPECT_EQ(dialog.m_checkedVehicles.size(), static_cast<size_t>(kVehicles));
        } else {
            EXPECT_EQ(dialog.m_nSelectedVehicle, c.inCombo ? last : first);
        }
    }
}
