// The device selector combo and the vehicle search dialog: what they list, what a text resolves to, and what
// a choice hands to the main window's panes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "FleetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "alarm/MonitorList.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/info/DlgDevStatus.h"
#include "devtree/pickers/DlgDBSearch.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "devtree/pickers/PickerSkinImages.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "model/RecordStore.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "devtree/panes/DlgPaneNav.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "playback/ui/DlgRecSearch.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using fleettest::FleetTest;

namespace {

// Returns the rows in list order, so a comparison with it checks the sorting as well as the
// content.
QStringList Entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// A parent that records the combo's messages.
struct Parent {
    QWidget window;
    std::vector<std::pair<UINT, int>> messages;
    // The handlers keep a pointer to this object, so it must stay where it was built and must not
    // be copied or moved. The message number is captured by value, since the loop variable changes
    // with each round.
    Parent() {
        for (UINT message : {WM_DEVCOMBO_SELVEHICLE, WM_DEVCOMBO_SELOTHER}) {
            platform::ui::MessageTargetOf(&window)->SetHandler(message, [this, message](WPARAM id, LPARAM) {
                messages.emplace_back(message, static_cast<int>(id));
                return LRESULT(0);
            });
        }
    }
};

// A logged-in main window, shown, whose panes the choices reach.
class PickersTest : public FleetTest {
protected:
    // The order matters: the fleet is in the model before the window is built, the login event is
    // set before OnLoginAnswered handles it, and the tests start only when the tree has finished
    // loading. A test that looks up a tree item earlier might not find it.
    void SetUp() override {
        FleetTest::SetUp();
        g_LayoutMgr.SetPage(3, 0);
        // Server version 1: names and IDNOs differ.
        fleettest::LoadFleet(fleettest::SmallFleet(), 1);
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        // The tree's vehicles come in slices.
        ASSERT_TRUE(fleettest::WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }, 120000));
    }
    // The window goes first, while the model and the recording host it was built with still exist.
    void TearDown() override {
        m_main.reset();
        FleetTest::TearDown();
    }
    // Qt does not treat setText as typing and emits no textEdited for it, so the combo's edit
    // handler is called by hand.
    void Type(CDlgDevCombobox& combo, const QString& text) {
        combo.Combo()->lineEdit()->setText(text);
        combo.OnEditChange();
    }
    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    // Declared after the host it points to, so that it is destroyed before it even without the
    // reset in TearDown.
    std::unique_ptr<CKestovaDlg> m_main;
};

}  // namespace

TEST_F(PickersTest, ComboListsMatchesWhileTypingAndEveryVehicleOtherwise) {
    Parent parent;
    CDlgDevCombobox combo(&parent.window);
    parent.window.show();
    QComboBox* box = combo.Combo();

    Type(combo, QStringLiteral("   "));  // blanks: nothing listed, nothing dropped down
    EXPECT_EQ(box->count(), 0);
    EXPECT_FALSE(box->view()->isVisible());

    Type(combo, QStringLiteral("nomatch"));
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(combo.GetText(), "nomatch");

    // Typing drops the matches down; the drop-down that follows keeps them.
    Type(combo, QStringLiteral("city"));  // the group's name
    // The match ignores case and covers the whole entry text: "city" finds the bus through its
    // group "City Buses", not through its name.
    EXPECT_EQ(Entries(box), QStringList{"Bus 101(City Buses)"});
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_EQ(Entries(box), QStringList{"Bus 101(City Buses)"});
    EXPECT_EQ(combo.GetText(), "city");
    box->hidePopup();

    // Opening the list otherwise shows every vehicle of types 1 to 4, sorted by text.
    box->showPopup();
    // The typed "city" no longer filters here. The fleet's third vehicle, "Odd terminal", stays
    // out because of its type, though the search dialog does find it.
    EXPECT_EQ(Entries(box), (QStringList{"Bus 101(City Buses)", "Depot camera(Demo Transport)"}));
    box->hidePopup();

    // Leaving the edit empties the list and keeps the text.
    combo.OnKillFocus();
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(combo.GetText(), "city");
}

TEST_F(PickersTest, ComboChoiceTellsTheParentAndTheTrackPane) {
    Parent parent;
    CDlgDevCombobox combo(&parent.window);
    QComboBox* box = combo.Combo();
    // Opening the popup fills the list, and the rows stay after it is hidden, so index 1 below is
    // the depot camera.
    box->showPopup();
    box->hidePopup();
    const int depot = fleettest::VehicleId("DVS-7");
    box->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit box->activated(1);
    // One choice sends both messages, in this order, each with the vehicle's id as WPARAM.
    EXPECT_EQ(parent.messages,
              (std::vector<std::pair<UINT, int>>{{WM_DEVCOMBO_SELVEHICLE, depot}, {WM_DEVCOMBO_SELOTHER, depot}}));
    EXPECT_EQ(combo.GetSelectedText(), "Depot camera(Demo Transport)");
    EXPECT_EQ(m_main->GetPaneTrackNew()->GetVehicle(), depot);
}

TEST_F(PickersTest, ComboResolvesTextsToVehicles) {
    CDlgDevCombobox combo(static_cast<COLORREF>(0xFFFFFF));
    const int bus = fleettest::VehicleId("BUS-101");
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {"Bus 101(Demo Transport)", bus},  // by the name before the parenthesis
        {"BUS-101", bus},                  // by IDNO
        {"x(BUS-101", bus},                // no ")": the rest is the IDNO
        {"Bus 1", -1},
        {"", -1},
    };
    // The bus belongs to "City Buses", so the first case shows that the group in the parentheses
    // is not checked. "Bus 1" is only the start of a name and resolves to nothing: the whole name
    // or IDNO has to match.
    for (const auto& c : cases) {
        combo.Combo()->setEditText(QString::fromUtf8(c.text));
        EXPECT_EQ(combo.ResolveVehicle(), c.id) << c.text;
        EXPECT_EQ(combo.GetSelectedId(), c.id) << c.text;
    }

    // The text of the last chosen entry resolves without a look-up, also after the model lost it.
    combo.OnDropDown();
    combo.Combo()->setCurrentIndex(0);
    combo.OnSelEndOk();
    // With the model empty, a look-up could no longer find the bus, so the id returned below can
    // only come from the remembered entry.
    fleettest::ClearModel();
    combo.Combo()->setEditText(QStringLiteral("Bus 101(City Buses)"));
    EXPECT_EQ(combo.ResolveVehicle(), bus);
}

TEST_F(PickersTest, ComboOfTheLineBuildListsRecords) {
    // With this bit set the combo lists the records of g_RecordStore in place of the vehicles, and
    // the resolved id is the record's own, here 77.
    g_VersionsMgr.SetBitsForTesting({1u << 15, 0});
    model::VariantRecord line;
    line.SetI32(model::VariantRecord::kId, 77);
    line.SetText(model::VariantRecord::kName, 32, "Line 7");
    ASSERT_TRUE(g_RecordStore.Update(line));
    CDlgDevCombobox combo(static_cast<COLORREF>(0xFFFFFF));
    combo.Combo()->showPopup();
    EXPECT_EQ(Entries(combo.Combo()), QStringList{"Line 7"});
    combo.Combo()->hidePopup();
    combo.Combo()->setEditText(QStringLiteral("Line 7"));
    EXPECT_EQ(combo.ResolveVehicle(), 77);
    combo.Combo()->setEditText(QStringLiteral("Line 8"));
    EXPECT_EQ(combo.ResolveVehicle(), -1);
    // The store is global, so the record is taken out again by its id.
    g_RecordStore.Remove(77);
}

TEST_F(PickersTest, SearchIconOpensTheSearchOnThePagesWithMapAndVideo) {
    CDlgDevCombobox combo(static_cast<COLORREF>(0xFFFFFF));
    combo.resize(220, 24);
    combo.show();
    // Runs the event loop so that the resize and the show are handled before the icon's rectangle
    // is read.
    QTest::qWait(10);
    const QPoint icon = combo.SearchIconRect().center();
    ASSERT_FALSE(combo.SearchIconRect().isEmpty());
    // The cases that must not open the dialog come first, because it would stay visible once
    // opened: the icon on page 0, then a click beside the icon on page 2.
    g_LayoutMgr.SetPage(0, 0);
    combo.OnClick(icon);
    EXPECT_FALSE(combo.SearchDialog()->isVisible());
    g_LayoutMgr.SetPage(2, 0);
    combo.OnClick(QPoint(1, 1));
    EXPECT_FALSE(combo.SearchDialog()->isVisible());
    combo.OnClick(icon);
    EXPECT_TRUE(combo.SearchDialog()->isVisible());
}

TEST_F(PickersTest, SearchFindsByFieldsAndKeepsIdsPerRow) {
    const auto names = [](const std::vector<int>& ids) {
        QStringList out;
        for (const int id : ids) out << CDlgDBSearch::CellText(id, 0);
        return out;
    };
    // Empty fields do not restrict the search, so all three vehicles come back, including the one
    // the combo leaves out.
    EXPECT_EQ(names(CDlgDBSearch::Search({}, {}, {}, {})), (QStringList{"Bus 101", "Depot camera", "Odd terminal"}));
    EXPECT_EQ(names(CDlgDBSearch::Search({}, {}, QStringLiteral("City"), {})), QStringList{"Bus 101"});
    // "DVS" occurs in the IDNO DVS-7 but not in the name "Depot camera", so the last field
    // searches the IDNO and accepts a part of it.
    EXPECT_EQ(names(CDlgDBSearch::Search({}, {}, {}, QStringLiteral("DVS"))), QStringList{"Depot camera"});
    EXPECT_TRUE(CDlgDBSearch::Search(QStringLiteral("nomatch"), {}, {}, {}).empty());

    CDlgDBSearch search(nullptr);
    search.Create();
    search.Edit(CDlgDBSearch::kIdFleet)->setText(QStringLiteral("nomatch"));  // the fleet does not restrict
    search.Edit(CDlgDBSearch::kIdNumber)->setText(QStringLiteral("BUS"));
    search.OnSearch();
    CXListCtrl* results = search.Results();
    ASSERT_EQ(results->GetItemCount(), 1);
    EXPECT_EQ(results->GetItemText(0, 2), "City Buses");
    // Each row carries its vehicle's id as item data, which is what lets a click find the vehicle
    // later, whatever the row's texts say.
    EXPECT_EQ(results->GetItemData(0), static_cast<DWORD_PTR>(fleettest::VehicleId("BUS-101")));

    // Reopening keeps the vehicle number and clears the rest.
    search.Edit(CDlgDBSearch::kIdSim)->setText(QStringLiteral("138"));
    search.Reset();
    EXPECT_EQ(results->GetItemCount(), 0);
    EXPECT_EQ(search.Edit(CDlgDBSearch::kIdSim)->text(), "");
    EXPECT_EQ(search.Edit(CDlgDBSearch::kIdFleet)->text(), "");
    EXPECT_EQ(search.Edit(CDlgDBSearch::kIdNumber)->text(), "BUS");
}

TEST_F(PickersTest, SearchResultTurnsEveryPaneToTheVehicle) {
    CDlgDBSearch search(nullptr);
    search.Create();
    search.OnSearch();
    const int bus = fleettest::VehicleId("BUS-101");
    // The model reloads meanwhile: the row still names its vehicle by id.
    fleettest::LoadFleet(fleettest::SmallFleet(), 1);
    // The tree is filled again from the reloaded model, and the wait is needed because the click
    // below has to find the vehicle's item in it.
    m_main->GetPaneDev()->ReloadTree();
    ASSERT_TRUE(fleettest::WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }));
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    // Gives the monitor list a row for the bus; without one the click would have nothing to select
    // there and the observer would stay silent.
    events->AddMonitorVehicle(*g_VehicleBaseMgr.FindVehicleById(bus), 1, 1, 1);
    struct Selections : IMonitorListObserver {
        std::vector<int> ids;
        void OnRowSelected(int, const MonitorRow& row) override { ids.push_back(row.vehicleId); }
    } selections;
    events->Monitor().AddObserver(&selections);
    // Row 0 is the bus, the first vehicle an unrestricted search returns.
    search.OnResultClick(0);
    // The observer is a local object, so it is taken off the list before the test ends.
    events->Monitor().RemoveObserver(&selections);
    // The tree's selection already turns the monitor list; the event pane's turn selects the same row again.
    CDGTreeCtrl* tree = m_main->GetPaneDev()->GetTree();
    EXPECT_EQ(tree->GetSelectedItem(), g_DevCtrlMgr.FindVehicleItem(tree, bus));
    // Needed before the next check, which compares with a vector of the same length and would also
    // pass if no selection had been reported.
    ASSERT_FALSE(selections.ids.empty());
    // How often the row is reported is left open; what counts is that each report names the bus.
    EXPECT_EQ(selections.ids, std::vector<int>(selections.ids.size(), bus));
    EXPECT_EQ(m_main->GetPaneTrackNew()->GetVehicle(), bus);
    EXPECT_EQ(m_main->GetRecSearch()->GetVehicle(), bus);
    // The search result names a whole vehicle, so no single channel is chosen: -1.
    EXPECT_EQ(m_main->GetRecSearch()->GetChannel(), -1);
    EXPECT_EQ(m_main->GetPaneCam()->GetDevStatus()->GetVehicle(), bus);
    EXPECT_EQ(m_main->GetPaneCam()->GetDevStatus()->List()->GetItemText(1, 1), "Bus 101");
}

TEST(PickerSkinImages, EveryImageIsPaintedInEverySkin) {
    const QString theme = QCoreApplication::applicationDirPath() + QStringLiteral("/Theme/");
    for (const char* skin : {"Default", "Blue"}) {
        // Checks that each listed name exists as a file in Theme/<skin>/ beside the test program.
        // The images are not loaded, so a damaged one would not be noticed here.
        for (const QString& name : devtree::PickerSkinImageNames())
            EXPECT_TRUE(QFileInfo::exists(theme + skin + u'/' + name)) << skin << "/" << name.toStdString();
    }
}
