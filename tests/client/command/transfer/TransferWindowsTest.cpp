// The firmware, upgrade-by-message, picture and Wi-Fi area windows as the operator reaches them: the device
// tree's commands open them with the vehicles listed, Browse goes through the program's file chooser, a
// dropped tree node adds targets, the run's state shows in the lists and buttons, and every text shown exists
// in the language file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QTableView>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "MapTables.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "ViewRows.h"
#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/DlgSendFileToDev.h"
#include "command/transfer/DlgSendWifiAreaConf.h"
#include "command/transfer/TransferWindows.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/OleDataObject.h"
#include "controls/OleDropTargetEx.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/RegisteredNames.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"

namespace {

using Lib = CFakeTransferLibrary;
using testsupport::Cell;
using testsupport::Rows;

// A device-tree node (kind, id) dropped on the window; what the drop answered.
LRESULT DropNode(QWidget* window, int32_t kind, int32_t id) {
    // Everything the message points to lives on this stack frame, so the drop has to be handled
    // before SendMessage returns.
    QMimeData mime;
    const auto bytes = shell::MakeDevNodeDrag({kind, id});
    mime.setData(platform::ui::ClipboardFormatMime(shell::GetDevNodeDragFormat()),
                 QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    COleDataObject data(&mime);
    COleDropInfo info;
    info.m_pDataObject = &data;
    // WPARAM carries the address of the drop info and the return value is the window's answer,
    // which the tests compare with TRUE.
    return SendMessage(platform::ui::HwndOf(window), WM_DROPEX_DROP, reinterpret_cast<WPARAM>(&info), 0);
}

platsim::CFleet Fleet() {
    // The two vehicles differ in the pair of numbers that ends their device: V1 has 1 and 16, the
    // pair for which CUpgradeFile::GetFilter gives a *.bin filter, and V6 has kind 6, which sends
    // its upgrade to the other window.
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"V1", "Van 1", 1, {{"D1", 1, {"CH1"}, 1, 16}}},
                      {"V6", "Tracker 6", 1, {{"D6", 1, {"CH1"}, 6, 0}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

// Shared by the window tests. The windows are reached through the transfer:: accessors and outlive
// a single test body, so each test starts from a freshly loaded fleet and TearDown destroys the
// windows again.
class TransferWindowsTest : public fleettest::FleetTest {
protected:
    // The base fixture comes first, then the fleet, then the online marks, because
    // FindVehicleByIdno only finds vehicles once the fleet is in the model.
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(TestFleet());
        // The null check matters for derived fixtures: the fleet of TransferGroupsTest has a V1
        // but no V6, and the missing one is simply skipped.
        for (const char* idno : {"V1", "V6"})
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) vehicle->SetOnline(1);
        // Each message box is recorded and answered with OK at once, so no test blocks on a modal
        // box, and a question such as the one before stopping a run counts as confirmed.
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
    }
    // The hook captures this fixture and has to go before the fixture does. The windows are
    // destroyed while the fleet and the library double still exist, ahead of the base's own
    // teardown.
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        transfer::DestroyTransferWindows();
        FleetTest::TearDown();
    }
    // Virtual so that a derived fixture can supply another fleet. SetUp runs after construction is
    // complete, so its call reaches the override.
    virtual platsim::CFleet TestFleet() { return Fleet(); }
    // The idno has to be in the loaded fleet, since the result of the lookup is used without a
    // null check.
    int VehicleId(const char* idno) { return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId(); }
    // The name is appended straight to Folder(), which therefore has to end in a separator. The
    // file is closed when the function returns, so its two bytes are on disk before a window opens
    // the path.
    QString File(const QString& name) {
        const QString path = QString::fromStdString(m_dir.Folder()) + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("fw");
        return path;
    }

    // Built with the fixture, before SetUp, and destroyed after TearDown, so it is there for as
    // long as the windows can start a transfer.
    Lib fake;
    testsupport::TempDir m_dir;
    QStringList tips;
};

TEST_F(TransferWindowsTest, FirmwareWindowRunsFromTheTreeCommand) {
    // V1 has no kind-6 device, so the command leads to the firmware window and not to the
    // upgrade-by-message one.
    transfer::OpenDevUpgrade(VehicleId("V1"), 0);
    CDlgEquipmentPromote& window = transfer::EquipmentPromoteWindow();
    EXPECT_TRUE(window.isVisible());
    QAbstractItemView* list = window.List();
    ASSERT_EQ(Rows(list), 1);
    EXPECT_EQ(Cell(list, 0, 1), "Device");
    EXPECT_EQ(Cell(list, 0, 3), shelltest::English(39906));

    QString asked;
    // Replaces the file dialog while it is in scope. The lambda keeps the filter the window asked
    // with and creates the firmware file only when Browse really asks for one.
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest& request) {
        asked = request.filter;
        return File("X_V2.1_0405.bin");
    });
    window.OnBrowse();
    EXPECT_TRUE(asked.contains("*.bin"));
    window.OnUpgrade();
    auto* upgrade = static_cast<CCxTextButton*>(platform::ui::GetDlgItem(&window, CDlgEquipmentPromote::kIdUpgrade));
    EXPECT_EQ(upgrade->text(), shelltest::English(39919));
    // In these reports code 3 carries a percentage and code 2 means done: the upload completes,
    // the upgrade shows 60 % and then completes as 100 %. Events are processed after each report
    // so that queued work has reached the list before its cells are read.
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    fake.Send(Lib::kUpgrade, 3, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(list, 0, 2), "60%");
    fake.Send(Lib::kUpgrade, 2, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(list, 0, 2), "100%");
    EXPECT_EQ(Cell(list, 0, 4), "SUCCESS");
    // The whole list of tips is compared, so a second message anywhere between opening and success
    // would fail here too.
    EXPECT_EQ(tips, QStringList({shelltest::English(39901)}));
    // Checked last, so that it covers the texts of every state the run went through.
    EXPECT_TRUE(CLanguage::GetInstance()->MissingIds().empty());
}

TEST_F(TransferWindowsTest, FirmwareRowsSpeakTheProgramsLanguage) {
    // Chosen before the window opens, so that the device name and the waiting state are in Chinese
    // from the first fill of the list.
    const shelltest::ScopedChinese chinese;
    transfer::OpenDevUpgrade(VehicleId("V1"), 0);
    QAbstractItemView* list = transfer::EquipmentPromoteWindow().List();
    ASSERT_EQ(Rows(list), 1);
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("设备"));
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("等待中"));
}

TEST_F(TransferWindowsTest, KindSixVehiclesAreToldByMessage) {
    // The same command as for V1, but this vehicle's device is of kind 6, so the
    // upgrade-by-message window opens instead.
    transfer::OpenDevUpgrade(VehicleId("V6"), 0);
    CDlgDevUpgrade& window = transfer::DevUpgradeWindow();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.Run().Targets().size(), 1u);
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return File("P_V1.0_1.bin"); });
    window.OnBrowse();
    // No start button is pressed here: after Browse the upload's completion can be reported
    // directly, and it is what fills the file row and leaves the OK button enabled.
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    auto* files = static_cast<QAbstractItemView*>(platform::ui::GetDlgItem(&window, CDlgDevUpgrade::kIdFiles));
    ASSERT_EQ(Rows(files), 1);
    // The version is the second of the fields separated by underscores: P_V1.0_1.bin gives V1.0.
    EXPECT_EQ(Cell(files, 0, 1), "V1.0");
    EXPECT_EQ(Cell(files, 0, 2), shelltest::English(40056));
    EXPECT_TRUE(platform::ui::GetDlgItem(&window, IDOK)->isEnabled());
    EXPECT_TRUE(CLanguage::GetInstance()->MissingIds().empty());
}

TEST_F(TransferWindowsTest, PictureWindowFromTheTreeAndADrop) {
    transfer::OpenSendFile(VehicleId("V1"), -1);
    CDlgSendFileToDev& window = transfer::SendFileToDevWindow();
    EXPECT_TRUE(window.isVisible());
    QAbstractItemView* list = window.List();
    ASSERT_EQ(Rows(list), 1);
    EXPECT_EQ(Cell(list, 0, 0), "V1");
    EXPECT_EQ(Cell(list, 0, 2), shelltest::English(40045));

    // The root node dropped on the window adds the other vehicle once.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(DropNode(&window, shell::kDragNodeRoot, 0), TRUE);
    // V1 was already listed by the command, so the first drop adds only V6 and the second adds
    // nothing, although both are answered with TRUE.
    EXPECT_EQ(Rows(list), 2);

    // A real 64 by 48 picture is written, with the PNG format chosen from the file's suffix, so
    // the window is handed something that can be loaded as an image.
    const QString picture = QString::fromStdString(m_dir.Folder()) + "logo.png";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    QString asked;
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest& request) {
        asked = request.filter;
        return picture;
    });
    window.OnBrowse();
    EXPECT_TRUE(asked.contains("*.png"));
    window.OnStart();
    auto* start = static_cast<CCxTextButton*>(platform::ui::GetDlgItem(&window, IDOK));
    EXPECT_EQ(start->text(), shelltest::English(39919));
    // Browse is locked while the run is on, so the picture cannot be exchanged between one
    // vehicle's delivery and the next.
    EXPECT_FALSE(platform::ui::GetDlgItem(&window, CDlgSendFileToDev::kIdBrowse)->isEnabled());
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    // Deliveries go one after the other: this report lands in row 0, and row 1 gets its turn only
    // when row 0 is done.
    fake.Send(Lib::kDelivery, 3, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(list, 0, 1), "60%");
    EXPECT_EQ(Cell(list, 0, 2), shelltest::English(39934));
    // Two completions for two vehicles. The events processed after the first one let the second
    // delivery start, otherwise the next report would have no delivery of row 1 to finish.
    fake.Send(Lib::kDelivery, 2, 0);
    QCoreApplication::processEvents();
    fake.Send(Lib::kDelivery, 2, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(list, 1, 3), "SUCCESS");
    // One tip for the whole run, not one per vehicle.
    EXPECT_EQ(tips, QStringList({shelltest::English(40056)}));
    EXPECT_EQ(start->text(), shelltest::English(40050));
    EXPECT_TRUE(CLanguage::GetInstance()->MissingIds().empty());

    // Shown again after it was hidden, the window starts empty.
    window.hide();
    transfer::ShowSendFileToDev();
    EXPECT_EQ(Rows(list), 0);
}

TEST_F(TransferWindowsTest, PictureWindowButtonsSitFurtherLeftUnderBit12) {
    // The bits are in force before Create, where the controls get their places, and the positions
    // are read while the window still exists. Each call has its own scope, so the two layouts do
    // not influence each other.
    const auto buttonsAt = [](const ClientVersionBits& bits) {
        ScopedClientBits scoped(bits);
        CDlgSendFileToDev window(nullptr);
        window.Create();
        std::vector<QPoint> places;
        for (int id : {CDlgSendFileToDev::kIdBrowse, IDOK, IDCANCEL})
            places.push_back(platform::ui::GetDlgItem(&window, id)->pos());
        return places;
    };
    const std::vector<QPoint> plain = buttonsAt({0, 0});
    // Bit 12 of the first word, 1u << 12 = 4096; the second word stays 0 as in the plain layout.
    const std::vector<QPoint> bit12 = buttonsAt({1u << 12, 0});
    ASSERT_EQ(plain.size(), bit12.size());
    // Each button moves by exactly 5 to the left with its height unchanged: one at (100, 40) would
    // be found at (95, 40).
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(bit12[i], plain[i] - QPoint(5, 0)) << i;
}

TEST_F(TransferWindowsTest, WifiAreaWindowTicksSavesAndStops) {
    // Longitudes and latitudes come as two separate comma lists that are paired by position, so
    // the corners are 113.1/22.5 and 113.2/22.6. The area has to be in the map model before the
    // window is created, which is when the list gets its row.
    const auto area =
        platsim::CMapTables::MakeObject(201, 2, 2, "Yard", "113.1,113.2", "22.5,22.6", "0000FF", "Parking only", 0);
    g_VMgrMyMapInfomation.PutShapeObject(area);
    CDlgSendWifiAreaConf window;
    // Set before anything is saved, so that the list is written into the test's folder.
    window.Run().SetFilePath(QString::fromStdString(m_dir.Folder()) + "wifi_areas.xml");
    window.Create();
    // Needed for the isVisible checks further down: Qt reports a child such as the step label as
    // visible only while its window is shown.
    window.show();
    QAbstractItemView* areas = window.AreaList();
    QAbstractItemView* vehicles = window.VehicleList();
    ASSERT_EQ(Rows(areas), 1);
    EXPECT_EQ(Cell(areas, 0, 1), "Parking only");
    ASSERT_EQ(Rows(vehicles), 2);
    auto* cancel = static_cast<CCxTextButton*>(platform::ui::GetDlgItem(&window, IDCANCEL));
    EXPECT_EQ(cancel->text(), shelltest::English(40222));

    areas->model()->setData(areas->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // No vehicle is ticked at first, so inverting ticks both of them.
    static_cast<CCxTextButton*>(platform::ui::GetDlgItem(&window, CDlgSendWifiAreaConf::kIdInvertVehicles))->click();
    window.OnSave();
    EXPECT_TRUE(QFile::exists(window.Run().GetFilePath()));
    // The upload counts 100 and each ticked vehicle another 100: 100 + 2 * 100 = 300. The number
    // of areas plays no part.
    EXPECT_EQ(window.Progress()->maximum(), 300);
    EXPECT_EQ(cancel->text(), shelltest::English(40209));
    EXPECT_FALSE(platform::ui::GetDlgItem(&window, IDOK)->isEnabled());
    fake.Send(Lib::kUpload, 2, 0);
    QCoreApplication::processEvents();
    // The upload's share is complete and neither delivery has reported anything yet, so the bar
    // stands at 100 of 300.
    EXPECT_EQ(window.Progress()->value(), 100);
    EXPECT_EQ(Cell(vehicles, 0, 2), shelltest::English(40218));

    // Cancel asks (OK) and stops; the window stays open and a second Cancel closes it.
    cancel->click();
    EXPECT_EQ(tips, QStringList({shelltest::English(40213)}));
    EXPECT_EQ(Cell(vehicles, 1, 2), shelltest::English(40219));
    EXPECT_EQ(cancel->text(), shelltest::English(40222));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.StepLabel(CWifiAreaRun::kStepStart)->isVisible());
    cancel->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(CLanguage::GetInstance()->MissingIds().empty());
    // The map model is a global, so the area put in above is taken out here and not left for the
    // next test.
    g_VMgrMyMapInfomation.Clear();
}

// Groups of two levels: devices of types 1, 3 and 4, B3 offline, K6 with only a kind-6 device.
class TransferGroupsTest : public TransferWindowsTest {
protected:
    // The third field of a company is its parent: Night (3) lies under Buses (2), while Vans (4)
    // is a separate branch under the root company. In a device the second field is its type, the
    // fourth its kind and the last its online flag.
    platsim::CFleet TestFleet() override {
        platsim::CFleet fleet;
        fleet.companies = {{1, "Demo Transport", 0}, {2, "Buses", 1}, {3, "Night", 2}, {4, "Vans", 1}};
        fleet.vehicles = {{"B1", "Bus 1", 2, {{"DB1", 1, {"CH1"}, 1, 16, 0, true}}},
                          {"B2", "Bus 2", 3, {{"DB2", 3, {"CH1"}, 1, 16, 0, true}}},  // in the sub-group
                          {"B3", "Bus 3", 3, {{"DB3", 1, {"CH1"}, 1, 16, 0, false}}},
                          {"B4", "Bus 4", 2, {{"DB4", 4, {"CH1"}, 1, 16, 0, true}}},
                          {"K6", "Kiosk 6", 2, {{"DK6", 1, {"CH1"}, 6, 0, 0, true}}},
                          {"V1", "Van 1", 4, {{"DV1", 1, {"CH1"}, 1, 16, 0, true}}}};
        fleet.users = {{"demo", "demo", 0}};
        return fleet;
    }
};

// A group, from the tree's upgrade and send-file commands or dropped on a window, stands for its and its
// sub-groups' online vehicles of device types 1 and 3; the root node for every vehicle of those types.
TEST_F(TransferGroupsTest, GroupsStandForTheirOnlineVehiclesOfTypes1And3) {
    // The windows' row types name the vehicle differently, so the member is picked at compile
    // time. The order of the rows is kept, which makes the comparisons below check the order of
    // adding as well.
    const auto names = [](const auto& rows) {
        QStringList out;
        for (const auto& row : rows) {
            if constexpr (requires { row.vehicleName; })
                out << row.vehicleName;
            else
                out << row.name;
        }
        return out;
    };

    // The group's first target (B1) has no kind-6 device: the firmware window lists the group.
    transfer::OpenDevUpgrade(-1, 2);
    CDlgEquipmentPromote& firmware = transfer::EquipmentPromoteWindow();
    EXPECT_TRUE(firmware.isVisible());
    // Of the five vehicles in groups 2 and 3, B3 is offline, B4 is of type 4 and K6 has only a
    // kind-6 device, which leaves B1 and B2.
    EXPECT_EQ(names(firmware.Run().Rows()), QStringList({"B1", "B2"})) << "K6 has no device to upgrade";
    EXPECT_EQ(DropNode(&firmware, shell::kDragNodeGroup, 4), TRUE);
    EXPECT_EQ(names(firmware.Run().Rows()), QStringList({"B1", "B2", "V1"}));

    // The window is used without an open command, so its targets come from the drops alone.
    CDlgDevUpgrade& message = transfer::DevUpgradeWindow();
    EXPECT_EQ(DropNode(&message, shell::kDragNodeGroup, 3), TRUE);
    EXPECT_EQ(names(message.Run().Targets()), QStringList({"B2"}));
    EXPECT_EQ(DropNode(&message, shell::kDragNodeRoot, 0), TRUE);
    // The root brings in B3 although it is offline and leaves out only B4 with its type 4. B2
    // keeps its first place and is not listed twice.
    EXPECT_EQ(names(message.Run().Targets()), QStringList({"B2", "B1", "B3", "K6", "V1"}));
    DropNode(&message, shell::kDragNodeGroup, 99);
    EXPECT_EQ(message.Run().Targets().size(), 5u) << "an unknown group adds nothing";

    transfer::OpenSendFile(-1, 2);
    // For pictures the device kind does not matter, so K6 is listed here where the firmware window
    // left it out.
    EXPECT_EQ(names(transfer::SendFileToDevWindow().Run().Rows()), QStringList({"B1", "B2", "K6"}));
}

}  // namespace
