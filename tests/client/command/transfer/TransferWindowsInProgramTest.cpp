// The firmware and upgrade-by-message windows of the real main window, reached as the operator reaches them:
// the device tree's upgrade command (32908) on a selected vehicle and the map's device menu. A window closed and
// opened again for another vehicle starts empty; one still open keeps what the operator put in it, and with a
// file chosen refuses a vehicle of another device type.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include <memory>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "MapCallsRecorder.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "ViewRows.h"
#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/TransferWindows.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "foundation/LayoutMgr.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "services/MenuManager.h"

using fleettest::FleetTest;
using fleettest::VehicleId;
using shelltest::English;

namespace {

using Lib = CFakeTransferLibrary;

constexpr int kUpgradeCommand = 32908;

// Recorders of device type 1 (two) and 3 (one), and two JT/T 808 terminals; recorders of the promote-file
// family (sub-type 13) of device type 1 (two) and 3 (one): every device online.
platsim::CFleet Fleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"Bus 101", "Bus 101", 1, {{"D101", 1, {"CH1"}, 1, 16, 0, true}}},
                      {"Bus 102", "Bus 102", 1, {{"D102", 1, {"CH1"}, 1, 16, 0, true}}},
                      {"Coach 3", "Coach 3", 1, {{"D3", 3, {"CH1"}, 1, 16, 0, true}}},
                      {"Taxi 6", "Taxi 6", 1, {{"T6", 1, {"CH1"}, 6, 0, 0, true}}},
                      {"Taxi 7", "Taxi 7", 1, {{"T7", 1, {"CH1"}, 6, 0, 0, true}}},
                      {"Van 13", "Van 13", 1, {{"P13", 1, {"CH1"}, 1, 13, 0, true}}},
                      {"Van 14", "Van 14", 1, {{"P14", 1, {"CH1"}, 1, 13, 0, true}}},
                      {"Yard 15", "Yard 15", 1, {{"P15", 3, {"CH1"}, 1, 13, 0, true}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

class TransferWindowsInProgramTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        g_LayoutMgr.SetPage(3, 0);
        fleettest::LoadFleet(Fleet(), 2);
        for (const char* idno : {"Bus 101", "Bus 102", "Coach 3", "Taxi 6", "Taxi 7", "Van 13", "Van 14", "Yard 15"})
            g_VehicleBaseMgr.FindVehicleByIdno(idno)->SetOnline(1);
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        // The tree's vehicles come in slices.
        ASSERT_TRUE(fleettest::WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }, 120000));
        ASSERT_TRUE(m_main->GetPaneMap()->InitMap());
        // The track replay pane registers a map of its own later: the main map's menu callback is this one.
        m_mapMenu = m_map.clickMenu;
        m_mapMenuUser = m_map.clickMenuUser;
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        transfer::DestroyTransferWindows();
        m_main.reset();
        FleetTest::TearDown();
    }

    // The operator selects the vehicle in the device tree and picks the upgrade command of its menu.
    void UpgradeFromTree(const char* idno) {
        CDGTreeCtrl* tree = m_main->GetPaneDev()->GetTree();
        HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(tree, VehicleId(idno));
        ASSERT_NE(item, nullptr) << idno;
        tree->SelectItem(item);
        m_main->GetPaneDev()->OnMenuCommand(kUpgradeCommand);
    }
    // The operator picks the upgrade entry of the vehicle's device menu on the map.
    void UpgradeFromMap(const char* idno) {
        MapVehicleEntry* entry = nullptr;
        ASSERT_EQ(m_main->GetPaneMap()->AddVehicle(&entry, *g_VehicleBaseMgr.FindVehicleByIdno(idno), 0), 1);
        // The map reports the click by a posted message.
        m_mapMenu(entry, CMenuManager::kMapMenuDevice, CMenuManager::kMapDeviceUpgrade, m_mapMenuUser);
        EXPECT_TRUE(fleettest::WaitFor([] { return Firmware().isVisible(); }));
        m_main->GetPaneMap()->RemoveVehicle(entry);
    }
    QString File(const QString& name) {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("fw");
        return path;
    }
    static CDlgEquipmentPromote& Firmware() { return transfer::EquipmentPromoteWindow(); }
    static QStringList Rows(const CEquipmentPromoteRun& run) {
        QStringList names;
        for (const auto& row : run.Rows()) names << row.vehicleName;
        return names;
    }
    static QStringList ListNames(const QAbstractItemView* list) {
        QStringList names;
        for (int r = 0; r < testsupport::Rows(list); ++r) names << testsupport::Cell(list, r, 0);
        return names;
    }
    static QString ControlText(QWidget* window, int id) {
        QWidget* control = platform::ui::GetDlgItem(window, id);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
        if (auto* button = qobject_cast<CCxTextButton*>(control)) return button->text();
        return {};
    }
    // Browse answered with the file, as the operator picks it.
    template <class Window>
    void Browse(Window& window, const QString& path) {
        shell::ScopedFileChooser chooser([&path](const shell::FileChoiceRequest&) { return path; });
        window.OnBrowse();
    }
    // The firmware window after a run on Bus 101, which went offline before its turn, and Close.
    void RunFirmwareOnBus101ThenClose() {
        UpgradeFromTree("Bus 101");
        ASSERT_TRUE(Firmware().isVisible());
        ASSERT_EQ(Rows(Firmware().Run()), QStringList({"Bus 101"}));
        Browse(Firmware(), File("X_V2.1_0405.bin"));
        ASSERT_FALSE(Firmware().Run().GetPath().isEmpty());
        g_VMgrDevice.FindDeviceByIdno("D101")->SetOnline(0);
        Firmware().OnUpgrade();
        fake.Send(Lib::kUpload, 2, 0);
        QCoreApplication::processEvents();
        ASSERT_EQ(Firmware().Run().Rows().at(0).status, English(10544));
        static_cast<QDialog&>(Firmware()).reject();
        ASSERT_FALSE(Firmware().isVisible());
        g_VMgrDevice.FindDeviceByIdno("D101")->SetOnline(1);
        fake.ClearCalls();
        tips.clear();
    }
    // The firmware window as a fresh one shows it, listing the vehicles.
    void ExpectFreshFirmware(const QStringList& vehicles) {
        CDlgEquipmentPromote& window = Firmware();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(Rows(window.Run()), vehicles);
        EXPECT_EQ(ListNames(window.List()), vehicles);
        EXPECT_TRUE(window.Run().GetPath().isEmpty());
        EXPECT_EQ(ControlText(&window, CDlgEquipmentPromote::kIdPath), QString());
        EXPECT_EQ(window.Run().GetFileDevType(), -1);
        EXPECT_TRUE(window.Run().GetDescription1().isEmpty());
        EXPECT_TRUE(window.Run().GetUploadStatus().isEmpty());
        EXPECT_EQ(ControlText(&window, CDlgEquipmentPromote::kIdUpgrade), English(39908));
        EXPECT_TRUE(platform::ui::GetDlgItem(&window, CDlgEquipmentPromote::kIdBrowse)->isEnabled());
        // Upgrade now asks for a file instead of sending the old one anywhere.
        window.OnUpgrade();
        EXPECT_EQ(tips, QStringList({English(39916)}));
        EXPECT_TRUE(fake.Calls("ulOpen").empty());
    }

    Lib fake;
    testsupport::TempDir m_dir;
    CMapCallsRecorder m_map;
    mappane::MapClickMenuCB m_mapMenu = nullptr;
    void* m_mapMenuUser = nullptr;
    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
    QStringList tips;
};

// Closed after a run on Bus 101 and opened from the tree for Bus 102: only Bus 102, no file, ready to browse.
TEST_F(TransferWindowsInProgramTest, FirmwareWindowReopenedFromTheTreeStartsEmpty) {
    RunFirmwareOnBus101ThenClose();
    UpgradeFromTree("Bus 102");
    ExpectFreshFirmware({"Bus 102"});
}

// The same through the map's device menu.
TEST_F(TransferWindowsInProgramTest, FirmwareWindowReopenedFromTheMapStartsEmpty) {
    RunFirmwareOnBus101ThenClose();
    UpgradeFromMap("Bus 102");
    ExpectFreshFirmware({"Bus 102"});
}

// Still open with a file for device type 1: the tree adds another vehicle of type 1 and refuses one of type 3
// aloud (39915); with no file chosen any type is taken.
TEST_F(TransferWindowsInProgramTest, OpenFirmwareWindowWithAFileRefusesAnotherDeviceType) {
    UpgradeFromTree("Bus 101");
    Browse(Firmware(), File("X_V2.1_0405.bin"));
    ASSERT_EQ(Firmware().Run().GetFileDevType(), 1);
    UpgradeFromTree("Bus 102");
    EXPECT_EQ(Rows(Firmware().Run()), QStringList({"Bus 101", "Bus 102"}));
    EXPECT_TRUE(tips.isEmpty());
    UpgradeFromTree("Coach 3");
    EXPECT_EQ(Rows(Firmware().Run()), QStringList({"Bus 101", "Bus 102"}));
    EXPECT_EQ(tips, QStringList({English(39915)}));
    EXPECT_EQ(Firmware().Run().GetPath().isEmpty(), false) << "the refusal keeps the window as it was";

    static_cast<QDialog&>(Firmware()).reject();
    tips.clear();
    UpgradeFromTree("Coach 3");
    EXPECT_EQ(Rows(Firmware().Run()), QStringList({"Coach 3"}));
    EXPECT_TRUE(tips.isEmpty());
}

// The same with a promote-family file, which names no device type of its own: the file is for the type of the
// device that judged it, so the tree adds another vehicle of that type and refuses one of another type aloud.
TEST_F(TransferWindowsInProgramTest, OpenFirmwareWindowWithAPromoteFileTakesItsDevicesType) {
    UpgradeFromTree("Van 13");
    Browse(Firmware(), File("QEM_MDVR_A1_B2_C3_D4.UFD"));
    ASSERT_FALSE(Firmware().Run().GetPath().isEmpty());
    ASSERT_TRUE(tips.isEmpty());
    EXPECT_EQ(Firmware().Run().GetFileDevType(), 1);
    UpgradeFromTree("Van 14");
    EXPECT_EQ(Rows(Firmware().Run()), QStringList({"Van 13", "Van 14"}));
    EXPECT_TRUE(tips.isEmpty());
    UpgradeFromTree("Yard 15");
    EXPECT_EQ(Rows(Firmware().Run()), QStringList({"Van 13", "Van 14"}));
    EXPECT_EQ(tips, QStringList({English(39915)}));
}

// The upgrade-by-message window: closed after a file went to the server for Taxi 6 and opened for Taxi 7, it
// lists Taxi 7 alone with no path; the file stays on its list of files on the server.
TEST_F(TransferWindowsInProgramTest, MessageWindowReopenedFromTheTreeStartsEmpty) {
    UpgradeFromTree("Taxi 6");
    CDlgDevUpgrade& window = transfer::DevUpgradeWindow();
    ASSERT_TRUE(window.isVisible());
    Browse(window, File("P_V1.0_1.bin"));
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.Run().Files().size(), 1u);
    UpgradeFromTree("Taxi 7");
    ASSERT_EQ(window.Run().Targets().size(), 2u) << "an open window keeps its targets";
    static_cast<QDialog&>(window).reject();
    ASSERT_FALSE(window.isVisible());

    UpgradeFromTree("Taxi 7");
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.Run().Targets().size(), 1u);
    EXPECT_EQ(window.Run().Targets()[0].name, "Taxi 7");
    EXPECT_EQ(ControlText(&window, CDlgDevUpgrade::kIdPath), QString());
    EXPECT_TRUE(window.Run().GetUploadStatus().isEmpty());
    EXPECT_EQ(ControlText(&window, IDOK), English(40050));
    EXPECT_TRUE(platform::ui::GetDlgItem(&window, CDlgDevUpgrade::kIdBrowse)->isEnabled());
    EXPECT_EQ(window.Run().Files().size(), 1u);
}

}  // namespace
