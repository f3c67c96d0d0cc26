// The firmware and upgrade-by-message windows as the operator reaches them: the device tree's upgrade command
// opens the right one with the vehicle listed, Browse goes through the program's file chooser, the run's
// state shows in the lists and buttons, and every text shown exists in the language file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTableWidget>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/TransferWindows.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "services/HandOver.h"

namespace {

using Lib = CFakeTransferLibrary;

platsim::CFleet Fleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"V1", "Van 1", 1, {{"D1", 1, {"CH1"}, 1, 16}}},
                      {"V6", "Tracker 6", 1, {{"D6", 1, {"CH1"}, 6, 0}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

class TransferWindowsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(Fleet());
        for (const char* idno : {"V1", "V6"}) g_VehicleBaseMgr.FindVehicleByIdno(idno)->SetOnline(1);
        transfer::RegisterTransferWindows();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
    }
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        transfer::DestroyTransferWindows();
        FleetTest::TearDown();
    }
    int VehicleId(const char* idno) { return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId(); }
    QString File(const QString& name) {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("fw");
        return path;
    }
    static QString Cell(QTableWidget* list, int row, int column) {
        auto* item = list->item(row, column);
        return item ? item->text() : QString();
    }

    Lib fake;
    testsupport::TempDir m_dir;
    QStringList tips;
};

TEST_F(TransferWindowsTest, FirmwareWindowRunsFromTheTreeCommand) {
    shell::HandOver("CDlgPaneDev::OpenDevUpgrade", {VehicleId("V1"), 0});
    CDlgEquipmentPromote& window = transfer::EquipmentPromoteWindow();
    EXPECT_TRUE(window.isVisible());
    QTableWidget* list = window.List();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(Cell(list, 0, 1), "Device");
    EXPECT_EQ(Cell(list, 0, 3), shelltest::English(39906));

    QString asked;
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest& request) {
        asked = request.filter;
        return File("X_V2.1_0405.bin");
    });
    window.OnBrowse();
    EXPECT_TRUE(asked.contains("*.bin"));
    window.OnUpgrade();
    auto* upgrade = static_cast<CCxTextButton*>(platform::ui::GetDlgItem(&window, CDlgEquipmentPromote::kIdUpgrade));
    EXPECT_EQ(upgrade->text(), shelltest::English(39919));
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    fake.Send(Lib::kUpgrade, 3, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(list, 0, 2), "60%");
    fake.Send(Lib::kUpgrade, 2, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(list, 0, 2), "100%");
    EXPECT_EQ(Cell(list, 0, 4), "SUCCESS");
    EXPECT_EQ(tips, QStringList({shelltest::English(39901)}));
    EXPECT_TRUE(CLanguage::GetInstance()->MissingIds().empty());
}

TEST_F(TransferWindowsTest, KindSixVehiclesAreToldByMessage) {
    shell::HandOver("CDlgPaneDev::OpenDevUpgrade", {VehicleId("V6"), 0});
    CDlgDevUpgrade& window = transfer::DevUpgradeWindow();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.Run().Targets().size(), 1u);
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return File("P_V1.0_1.bin"); });
    window.OnBrowse();
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    auto* files = static_cast<QTableWidget*>(platform::ui::GetDlgItem(&window, CDlgDevUpgrade::kIdFiles));
    ASSERT_EQ(files->rowCount(), 1);
    EXPECT_EQ(Cell(files, 0, 1), "V1.0");
    EXPECT_EQ(Cell(files, 0, 2), shelltest::English(40056));
    EXPECT_TRUE(platform::ui::GetDlgItem(&window, IDOK)->isEnabled());
    EXPECT_TRUE(CLanguage::GetInstance()->MissingIds().empty());
}

}  // namespace
