// The commands of the device tree that take the whole fleet, walked as the operator walks them in the real main
// window, with a generated fleet of some thousand vehicles of two devices each: the root's Device upgrade, Send
// file, text and costs entries, and a vehicle's Wi-Fi areas. Each window lists every vehicle, its list told of
// them once or once a slice of the listing, not once a vehicle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>

#include "FleetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "ViewRows.h"
#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/MessagingWindows.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/DlgSendFileToDev.h"
#include "command/transfer/DlgSendWifiAreaConf.h"
#include "command/transfer/TransferWindows.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "services/MenuManager.h"

using fleettest::FleetTest;
using fleettest::WaitFor;

namespace {

constexpr int kCommandVehicles = 1500;

// Vehicles V100000 ... of two devices each, every device online and taking texts, each main device with a fee.
platsim::CFleet CommandFleet() {
    platsim::CFleet fleet = platsim::CFleet::Generated(kCommandVehicles, 2);
    for (platsim::Vehicle& vehicle : fleet.vehicles) {
        for (platsim::Device& device : vehicle.devices) {
            device.online = true;
            device.features = 0xFF;
        }
    }
    return fleet;
}

QString Last() {
    return QStringLiteral("V%1").arg(100000 + kCommandVehicles - 1);
}

class FleetCommandsInProgramTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        g_LayoutMgr.SetPage(3, 0);
        fleettest::LoadFleet(CommandFleet(), 2);
        int n = 0;
        for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList()) {
            vehicle->GetMainDevice()->SetStatePair(n % 2 == 0 ? 256 : 16, n);
            ++n;
        }
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        // The tree's vehicles come in slices.
        ASSERT_TRUE(fleettest::WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }, 120000));
        controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        transfer::DestroyTransferWindows();
        messaging::DestroyMessagingWindows();
        m_main.reset();
        FleetTest::TearDown();
    }

    // The operator picks the command from the context menu of the tree's item (the root when none is given).
    void FromTheMenu(int command, HTREEITEM item = nullptr) {
        CDlgPaneDev* pane = m_main->GetPaneDev();
        CDGTreeCtrl* tree = pane->GetTree();
        tree->SelectItem(item != nullptr ? item : tree->GetRootItem());
        QMenu menu;
        ASSERT_GT(pane->BuildContextMenu(&menu), 0);
        const std::vector<int> ids = shelltest::MenuIds(&menu);
        ASSERT_NE(std::find(ids.begin(), ids.end(), command), ids.end()) << command;
        pane->OnMenuCommand(command);
    }
    // A window the command runs modally: looked at once it lists its rows, then closed.
    void FromTheMenuModal(int command, const std::function<bool(QWidget* modal)>& look, HTREEITEM item = nullptr) {
        bool seen = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || seen || !look(modal)) return;
            seen = true;
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        timer.start(10);
        FromTheMenu(command, item);
        EXPECT_TRUE(WaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 60000));
    }

    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
};

// The transfer windows list the fleet in slices of the event loop (each ends at its first look at the clock), their
// start button disabled until it is whole; the text window lists it at once.
TEST_F(FleetCommandsInProgramTest, TheRootsWindowsListTheFleet) {
    const fleettest::ShortSlices slices;
    struct Case {
        const char* entry;
        int command;
        std::function<QWidget*()> window;  // made before the command, hidden
        std::function<QAbstractItemView*()> list;
        int nameColumn;
        std::function<bool()> filling;  // none: listed at once
        int startId;
    };
    const Case cases[] = {
        {"Device upgrade", 32908, [] { return &transfer::EquipmentPromoteWindow(); },
         [] { return transfer::EquipmentPromoteWindow().List(); }, 0,
         [] { return transfer::EquipmentPromoteWindow().Run().IsFilling(); }, CDlgEquipmentPromote::kIdUpgrade},
        {"Send file", 33013, [] { return &transfer::SendFileToDevWindow(); },
         [] { return transfer::SendFileToDevWindow().List(); }, 0,
         [] { return transfer::SendFileToDevWindow().Run().IsFilling(); }, IDOK},
        {"Text",
         32898,
         [] { return &messaging::SpeechWindow(); },
         [] { return messaging::SpeechWindow().List(); },
         0,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QWidget* window = c.window();
        QAbstractItemView* list = c.list();
        {
            const testsupport::RowNotices notices(list->model());
            FromTheMenu(c.command);
            if (c.filling) {
                QWidget* start = platform::ui::GetDlgItem(window, c.startId);
                ASSERT_NE(start, nullptr);
                EXPECT_TRUE(c.filling()) << "the fleet was listed in one go";
                EXPECT_FALSE(start->isEnabled()) << "a start before the fleet is listed";
                EXPECT_LT(testsupport::Rows(list), kCommandVehicles);
                ASSERT_TRUE(WaitFor([&] { return !c.filling(); }));
                EXPECT_TRUE(start->isEnabled());
                EXPECT_GT(notices.Count(), 1);
            } else {
                EXPECT_EQ(notices.Count(), 1);
            }
        }
        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(testsupport::Rows(list), kCommandVehicles);
        for (int v = 0; v < kCommandVehicles; ++v)
            EXPECT_EQ(testsupport::Cell(list, v, c.nameColumn), QStringLiteral("V%1").arg(100000 + v)) << v;
        window->hide();
    }
}

TEST_F(FleetCommandsInProgramTest, TheRootsCostsListTheFleet) {
    int rows = 0;
    FromTheMenuModal(33004, [&rows](QWidget* modal) {
        auto* costs = qobject_cast<CDlgDevCostsTotal*>(modal);
        if (costs == nullptr || costs->IsFilling()) return false;
        rows = costs->ListOfPage(statestat::kPageCosts)->GetItemCount();
        return true;
    });
    EXPECT_EQ(rows, kCommandVehicles);
}

TEST_F(FleetCommandsInProgramTest, AVehiclesWifiAreasListTheFleet) {
    ScopedClientBits bits({1u << 21, 0});
    CDGTreeCtrl* tree = m_main->GetPaneDev()->GetTree();
    HTREEITEM vehicle = g_DevCtrlMgr.FindVehicleItem(tree, fleettest::VehicleId("V100000"));
    ASSERT_NE(vehicle, nullptr);
    QStringList firstAndLast;
    FromTheMenuModal(
        33162,
        [&firstAndLast](QWidget* modal) {
            auto* wifi = qobject_cast<CDlgSendWifiAreaConf*>(modal);
            // The fleet's rows come in slices after the window shows.
            if (wifi == nullptr || wifi->Run().IsFilling()) return false;
            const QAbstractItemView* list = wifi->VehicleList();
            EXPECT_EQ(testsupport::Rows(list), kCommandVehicles);
            if (testsupport::Rows(list) > 0)
                firstAndLast << testsupport::Cell(list, 0, 0)
                             << testsupport::Cell(list, testsupport::Rows(list) - 1, 0);
            return true;
        },
        vehicle);
    EXPECT_EQ(firstAndLast, QStringList({QStringLiteral("V100000"), Last()}));
}

}  // namespace
