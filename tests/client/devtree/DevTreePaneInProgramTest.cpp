// The device tree pane of a logged-in main window: drags from the tree, the local-recording limit and record
// errors, the device-change push with the device-list download behind it, the root's check box over a fleet,
// and the pane's teardown.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "FleetEdits.h"
#include "FleetTestSupport.h"
#include "alarm/MonitorList.h"
#include "LinkaraSession.h"
#include "ModelTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "services/EventPool.h"
#include "common/DlgLoading.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCheck.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeServices.h"
#include "devtree/status/VehicleRunning.h"
#include "devtree/status/VehicleStatusUpdater.h"
#include "foundation/LayoutMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapMonitorFollower.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgPaneReport.h"
#include "model/DevBase.h"
#include "model/FleetStatusCounter.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "devtree/panes/DlgPaneNav.h"
#include "video/panes/DlgPanePreview.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"
#include "services/MenuManager.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "video/group/MgrChannelGroup.h"

using fleettest::FleetTest;
using fleettest::WaitFor;

namespace {

// The download's callback and user as the pane registered them (one download at a time in these tests).
DownCallback g_downCallback = nullptr;
void* g_downUser = nullptr;

// Every item below the root, depth-first, indented by level: the tree as an operator reads it.
void Dump(const CTreeCtrl& tree, HTREEITEM parent, const QString& indent, QStringList& out) {
    for (HTREEITEM item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item)) {
        out << indent + tree.GetItemText(item);
        Dump(tree, item, indent + u' ', out);
    }
}

// The status records of a poll at the second of the day of a fleet of two devices a vehicle as platsim serves them:
// the first a second behind the second, which has an input on and no disk (bits no count reads).
std::vector<uint8_t> TwoDevicePollRecords(const std::vector<std::string>& idnos, uint32_t second) {
    std::vector<uint8_t> records;
    for (const std::string& idno : idnos) {
        const bool first = idno.find('-') == std::string::npos;
        const uint32_t at = first ? second - 1 : second;
        model::VehiStatusRecord record =
            modeltest::MakeStatus(idno, modeltest::Packed(2026, 3, 14, at / 3600, at / 60 % 60, at % 60));
        model::GpsRecord gps = record.Gps();
        gps.status1 = first ? 1u | (1u << 1) | (1u << 8) : 1u | (1u << 20) | (1u << 31);
        record.SetGps(gps);
        records.insert(records.end(), record.bytes.begin(), record.bytes.end());
    }
    return records;
}

class DevTreePaneTest : public FleetTest {
protected:
    void SetUp() override {
        Prepare(fleettest::SmallFleet());
        Login();
    }
    // The fleet in the model and the main window made, as while the login window runs.
    void Prepare(const platsim::CFleet& fleet) {
        FleetTest::SetUp();
        g_LayoutMgr.SetPage(3, 0);
        fleettest::LoadFleet(fleet, 2);
        m_services.Tree().devRegDevDownCBEx = [](void*, void* user, DownCallback callback) {
            g_downUser = user;
            g_downCallback = callback;
            return 0;
        };
        m_services.Apply();
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        ASSERT_NE(Pane(), nullptr);
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    // The hand-over after the login, until the tree is whole.
    void Login() {
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        ASSERT_TRUE(WholeTree());
    }
    // The tree's vehicles are in (a large fleet's come in slices).
    bool WholeTree() const {
        return WaitFor([this] { return !Pane()->IsTreeLoading(); }, 300000);
    }
    void ReloadTree() {
        Pane()->ReloadTree();
        ASSERT_TRUE(WholeTree());
    }
    // A point on the item's check box.
    QPoint BoxPoint(HTREEITEM item) const {
        RECT label{};
        EXPECT_TRUE(Tree()->GetItemRect(item, &label, TRUE));
        const int y = (label.top + label.bottom) / 2;
        UINT flags = 0;
        int x = 0;
        while (x < label.left && !(Tree()->HitTest(QPoint(x, y), &flags) == item && (flags & TVHT_ONITEMSTATEICON)))
            ++x;
        EXPECT_LT(x, label.left) << "no check box";
        return {x + 2, y};
    }
    // The operator's click on the item's check box, and a double click there (the press, then the double click, as Qt
    // delivers them).
    void ClickBox(HTREEITEM item) const { QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, BoxPoint(item)); }
    void DoubleClickBox(HTREEITEM item) const {
        const QPoint box = BoxPoint(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, box);
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, box);
        QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, {}, box);
    }
    // The windows that refill every registered tree as they open, each opened as the operator opens it (a
    // shelltest::ModalCloser the caller holds closes it).
    struct RefillRoute {
        const char* name;
        std::function<void()> open;
    };
    std::vector<RefillRoute> WindowsThatRefill() const {
        const auto offers = [](QMenu& menu, int command) {
            for (QAction* action : menu.actions())
                if (CMenuManager::CommandOf(action) == command) return true;
            return false;
        };
        CPVFrameWnd* cell = m_main->GetPanePreview()->GetViewPane(0)->GetCell(0);
        CDlgPaneChannelGroup* groupPane = m_main->GetPaneChannelGroup();
        return {
            {"polling settings",
             [=] {
                 QMenu menu;
                 cell->BuildContextMenu(&menu);
                 ASSERT_TRUE(offers(menu, ID_PV_POLLING_EDITOR));
                 cell->OnCommand(ID_PV_POLLING_EDITOR);
             }},
            {"channel-group editor",
             [=] {
                 ASSERT_NE(groupPane, nullptr);
                 QMenu menu;
                 groupPane->BuildContextMenu(&menu);
                 ASSERT_TRUE(offers(menu, CDlgPaneChannelGroup::kCmdEditor));
                 groupPane->OnCommand(CDlgPaneChannelGroup::kCmdEditor);
             }},
        };
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        m_main.reset();
        g_downCallback = nullptr;
        g_downUser = nullptr;
        FleetTest::TearDown();
    }
    CDlgPaneDev* Pane() const { return m_main->GetPaneDev(); }
    CDGTreeCtrl* Tree() const { return Pane()->GetTree(); }
    QStringList TreeText() const {
        QStringList out;
        out << Tree()->GetItemText(Tree()->GetRootItem());
        Dump(*Tree(), Tree()->GetRootItem(), QStringLiteral(" "), out);
        return out;
    }
    // Every item's text and box, depth first.
    QStringList Shown() const {
        QStringList out;
        auto walk = [&](auto&& self, HTREEITEM item, const QString& indent) -> void {
            for (; item != nullptr; item = Tree()->GetNextSiblingItem(item)) {
                out << QStringLiteral("%1%2 [%3]")
                           .arg(indent, Tree()->GetItemText(item))
                           .arg(controls::CheckIndexOf(*Tree()->Model(), item));
                self(self, Tree()->GetChildItem(item), indent + u' ');
            }
        };
        walk(walk, Tree()->GetRootItem(), QString());
        return out;
    }
    static int VehicleId(const char* idno) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        return vehicle ? vehicle->GetId() : -1;
    }
    // Hands one record of the device-list download over as the library would, on the download's callback.
    template <typename Record>
    static void Deliver(int kind, const Record& record) {
        ASSERT_NE(g_downCallback, nullptr);
        g_downCallback(kind, record.bytes.data(), g_downUser);
    }
    static void Finish(int kind) {
        ASSERT_NE(g_downCallback, nullptr);
        g_downCallback(kind, nullptr, g_downUser);
    }
    // A push whose download (OLD-7 with its device DO7) ends without the event loop turning: its fleet is being built
    // beside the UI thread, or waits to be swapped in, when a second push begins a download of NEW-9 (device DN9),
    // left without its end.
    void PushDuringABuild() const {
        const int downloads = shelltest::Log().nDeviceDownloads;
        Pane()->OnDeviceChange(1);
        ASSERT_EQ(shelltest::Log().nDeviceDownloads, downloads + 1);
        Deliver(1, modeltest::MakeGroup(1, 0, "Demo Transport"));
        Deliver(0, modeltest::MakeVehicle({.id = 700, .idno = "OLD-7", .groupId = 1, .channels = 1}));
        Deliver(4, modeltest::MakeDevice({.id = 701, .vehicleIdno = "OLD-7", .idno = "DO7", .channels = "1"}));
        Pane()->OnDownloadStage(3);
        ASSERT_TRUE(Pane()->IsReloading());

        Pane()->OnDeviceChange(1);
        ASSERT_EQ(shelltest::Log().nDeviceDownloads, downloads + 2);
        EXPECT_TRUE(Pane()->IsReloading()) << "the push dropped the build before its own fleet was downloaded";
        Deliver(1, modeltest::MakeGroup(1, 0, "Demo Transport"));
        Deliver(0, modeltest::MakeVehicle({.id = 900, .idno = "NEW-9", .groupId = 1, .channels = 1}));
        Deliver(4, modeltest::MakeDevice({.id = 901, .vehicleIdno = "NEW-9", .idno = "DN9", .channels = "1"}));
    }

    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
    QStringList m_tips;
};

}  // namespace

TEST_F(DevTreePaneTest, DragsCarryTheFormatOfTheirItemKind) {
    const int bus = VehicleId("BUS-101");
    const HTREEITEM busItem = g_DevCtrlMgr.FindVehicleItem(Tree(), bus);
    ASSERT_NE(busItem, nullptr);
    const HTREEITEM group = Tree()->GetParentItem(busItem);
    const HTREEITEM thirdChannel =
        Tree()->GetNextSiblingItem(Tree()->GetNextSiblingItem(Tree()->GetChildItem(busItem)));
    ASSERT_NE(thirdChannel, nullptr);
    struct Case {
        const char* what;
        HTREEITEM item;
        UINT format;
        shell::DevNodeDrag node;  // for the node format
    };
    const Case cases[] = {
        {"root", Tree()->GetRootItem(), shell::GetDevNodeDragFormat(), {shell::kDragNodeRoot, 0}},
        {"group", group, shell::GetDevNodeDragFormat(), {shell::kDragNodeGroup, 2}},
        {"vehicle", busItem, shell::GetDevNodeDragFormat(), {shell::kDragNodeVehicle, bus}},
        {"channel", thirdChannel, shell::GetDevChnDragFormat(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeDragData drag;
        ASSERT_EQ(Pane()->OnBeginDrag(c.item, &drag), 0);
        EXPECT_EQ(drag.cfFormat, c.format);
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(drag.pData.constData()),
                                             static_cast<size_t>(drag.pData.size()));
        if (c.format == shell::GetDevChnDragFormat()) {
            const auto channel = shell::ParseDevChnDrag(bytes);
            ASSERT_TRUE(channel.has_value());
            EXPECT_EQ(channel->nVehicleId, bus);
            EXPECT_EQ(channel->nChannel, 2);
        } else {
            const auto node = shell::ParseDevNodeDrag(bytes);
            ASSERT_TRUE(node.has_value());
            EXPECT_EQ(node->nKind, c.node.nKind);
            EXPECT_EQ(node->nId, c.node.nId);
        }
    }

    // Without the preview privilege nothing is dragged, and the operator is told.
    shelltest::ScopedPrivileges none({});
    TreeDragData drag;
    EXPECT_EQ(Pane()->OnBeginDrag(busItem, &drag), -1);
    EXPECT_TRUE(drag.pData.isEmpty());
    EXPECT_EQ(m_tips, QStringList{shelltest::English(35104)});
}

TEST_F(DevTreePaneTest, The65thLocalRecordingIsRefusedWithTheLimitAndRecordErrorsStopTheRecording) {
    const int bus = VehicleId("BUS-101");
    const HTREEITEM busItem = g_DevCtrlMgr.FindVehicleItem(Tree(), bus);
    ASSERT_NE(busItem, nullptr);
    const QString limit = FillPlaces(shelltest::English(39704), {QStringLiteral("64")});
    ASSERT_TRUE(limit.contains(QStringLiteral("64")));
    // One channel (32880 on a channel item) and all channels (32883 on the vehicle): 63 running start, 64 refuse.
    struct Case {
        int command;
        HTREEITEM item;
        int running;
        size_t started;
    };
    const Case cases[] = {
        {32880, Tree()->GetChildItem(busItem), 63, 1},
        {32880, Tree()->GetChildItem(busItem), 64, 0},
        {32883, busItem, 63, 4},
        {32883, busItem, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " with " << c.running << " running");
        shelltest::Log().started.clear();
        m_tips.clear();
        shelltest::Log().nRecordings = c.running;
        Tree()->SelectItem(c.item);
        EXPECT_TRUE(Pane()->OnMenuCommand(c.command));
        EXPECT_EQ(shelltest::Log().started.size(), c.started);
        EXPECT_EQ(m_tips, c.started == 0 ? QStringList{limit} : QStringList{});
    }

    // A failed recording: -2 is the disk text, anything else the general one; the recording stops either way,
    // and the event pane gets "<vehicle>(<channel>):<text>".
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    // The recorder answers "recording" until a key is stopped.
    const auto keys = std::make_shared<std::set<std::tuple<int, int, int>>>();
    auto& recording = *keys;
    LocalRecordServices recorder = GetLocalRecordServices();
    recorder.state = [keys](const LocalRecordKey& k) {
        return keys->count({k.vehicleId, k.channel, k.stream}) ? LocalRecordState::Recording : LocalRecordState::None;
    };
    recorder.stop = [keys](const LocalRecordKey& k) {
        keys->erase({k.vehicleId, k.channel, k.stream});
        shelltest::Log().stopped.emplace_back(k.vehicleId, k.channel, k.stream);
    };
    SetLocalRecordServices(recorder);
    const std::pair<int, int> errors[] = {{-2, 16004}, {-1, 16033}, {5, 16033}};
    for (const auto& [code, text] : errors) {
        SCOPED_TRACE(code);
        recording = {{bus, 1, 0}};
        shelltest::Log().stopped.clear();
        const size_t before = events->SystemEvents().size();
        Pane()->OnRecordError(bus, 1, 0, code);
        EXPECT_EQ(shelltest::Log().stopped, (std::vector<std::tuple<int, int, int>>{{bus, 1, 0}}));
        ASSERT_TRUE(WaitFor([&] { return events->SystemEvents().size() > before; }));
        const QString line = events->SystemEvents().front()->text;
        EXPECT_EQ(line, QStringLiteral("BUS-101(CH2):") + shelltest::English(text));
    }
    // The recorder's second failure (-2 then -9) finds its recording gone: nothing is stopped or told again.
    shelltest::Log().stopped.clear();
    const size_t told = events->SystemEvents().size();
    Pane()->OnRecordError(bus, 1, 0, -9);
    EXPECT_TRUE(shelltest::Log().stopped.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(events->SystemEvents().size(), told);
    // An unknown vehicle still stops its recording, with nothing to tell.
    recording = {{99999, 0, 1}};
    Pane()->OnRecordError(99999, 0, 1, -2);
    EXPECT_EQ(shelltest::Log().stopped, (std::vector<std::tuple<int, int, int>>{{99999, 0, 1}}));
}

TEST_F(DevTreePaneTest, TheRecordingTipLetsAClickThroughToTheItemsItCovers) {
    // The pointer over a recording channel shows its file's name below the pointer, as wide as the name; a click
    // on the next item down lands where the tip lies and must reach the tree.
    const HTREEITEM busItem = g_DevCtrlMgr.FindVehicleItem(Tree(), VehicleId("BUS-101"));
    ASSERT_NE(busItem, nullptr);
    m_main->show();
    Tree()->Expand(busItem, TVE_EXPAND);
    QCoreApplication::processEvents();
    LocalRecordServices recorder = GetLocalRecordServices();
    recorder.fileName = [](const LocalRecordKey&) {
        return QStringLiteral("/records/BUS-101/CH1-a-long-file-name.kvid");
    };
    SetLocalRecordServices(recorder);
    RECT rect{};
    ASSERT_TRUE(Tree()->GetItemRect(Tree()->GetChildItem(busItem), &rect, TRUE));
    QWidget* viewport = Tree()->viewport();
    const QPoint over((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(over), viewport->mapToGlobal(QPointF(over)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    const auto* tip = Pane()->findChild<QWidget*>(QStringLiteral("recordTip"));
    ASSERT_NE(tip, nullptr);
    ASSERT_FALSE(tip->isHidden());
    QWidget* hit = Pane()->childAt(tip->geometry().center());
    EXPECT_TRUE(hit != nullptr && Tree()->isAncestorOf(hit)) << (hit ? hit->metaObject()->className() : "nothing");
}

TEST_F(DevTreePaneTest, ADeviceChangeDownloadsAgainAndMergesOnlyAFinishedListOfKnownVehicles) {
    const QStringList before = TreeText();
    const int downloads = shelltest::Log().nDeviceDownloads;

    // A failed re-download leaves the model and the tree as they were, whatever it had staged.
    CDlgPaneDev::DeviceChangeProc(1, platform::ui::HwndOf(Pane()));
    ASSERT_TRUE(WaitFor([&] { return shelltest::Log().nDeviceDownloads == downloads + 1; }));
    Deliver(0, modeltest::MakeVehicle({.id = 900, .idno = "NEW-9", .groupId = 1, .channels = 1}));
    Deliver(4, modeltest::MakeDevice({.id = 901, .vehicleIdno = "NEW-9", .idno = "DN9", .channels = "1"}));
    Finish(2);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleByIdno("NEW-9"), nullptr);
    EXPECT_EQ(TreeText(), before);

    // The next push: a version-2 device before its vehicle is dropped, the vehicle and the other device stay;
    // the new list replaces the old one.
    CDlgPaneDev::DeviceChangeProc(1, platform::ui::HwndOf(Pane()));
    ASSERT_TRUE(WaitFor([&] { return shelltest::Log().nDeviceDownloads == downloads + 2; }));
    Deliver(1, modeltest::MakeGroup(1, 0, "Demo Transport"));
    Deliver(4, modeltest::MakeDevice({.id = 801, .vehicleIdno = "LATE-8", .idno = "DL8", .channels = "1"}));
    Deliver(0, modeltest::MakeVehicle({.id = 800, .idno = "LATE-8", .groupId = 1, .channels = 1}));
    Deliver(0, modeltest::MakeVehicle({.id = 900, .idno = "NEW-9", .groupId = 1, .channels = 1}));
    Deliver(4, modeltest::MakeDevice({.id = 901, .vehicleIdno = "NEW-9", .idno = "DN9", .channels = "1"}));
    Finish(3);
    ASSERT_TRUE(WaitFor([] { return g_VehicleBaseMgr.FindVehicleByIdno("NEW-9") != nullptr; }));
    ASSERT_TRUE(WholeTree());
    EXPECT_EQ(g_VMgrDevice.FindDeviceByIdno("DL8"), nullptr);
    EXPECT_NE(g_VMgrDevice.FindDeviceByIdno("DN9"), nullptr);
    EXPECT_EQ(TreeText(), (QStringList{QStringLiteral("All vehicles(0/2)"), QStringLiteral(" Demo Transport(0/2)"),
                                       QStringLiteral("  LATE-8"), QStringLiteral("   Channel1"),
                                       QStringLiteral("  NEW-9"), QStringLiteral("   Channel1")}));
}

TEST_F(DevTreePaneTest, TheEndOfADownloadThatALaterPushReplacedIsDropped) {
    const QStringList before = TreeText();
    const int downloads = shelltest::Log().nDeviceDownloads;
    const HWND pane = platform::ui::HwndOf(Pane());
    CDlgPaneDev::DeviceChangeProc(1, pane);
    ASSERT_TRUE(WaitFor([&] { return shelltest::Log().nDeviceDownloads == downloads + 1; }));
    // While the UI thread is busy, a second push arrives, then the first download's end: the second push starts
    // a new download, and the first one's end must not merge the new download's (still empty) stage.
    CDlgPaneDev::DeviceChangeProc(1, pane);
    Finish(3);
    ASSERT_TRUE(WaitFor([&] { return shelltest::Log().nDeviceDownloads == downloads + 2; }));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(TreeText(), before);
    EXPECT_NE(g_VehicleBaseMgr.FindVehicleByIdno("BUS-101"), nullptr);

    // The second download's own end is merged.
    Deliver(1, modeltest::MakeGroup(1, 0, "Demo Transport"));
    Deliver(0, modeltest::MakeVehicle({.id = 900, .idno = "NEW-9", .groupId = 1, .channels = 1}));
    Finish(3);
    ASSERT_TRUE(WaitFor([] { return g_VehicleBaseMgr.FindVehicleByIdno("NEW-9") != nullptr; }));
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleByIdno("BUS-101"), nullptr);
}

// A push while a reload builds its fleet beside the UI thread: the newer download's fleet, once downloaded, drops that
// build and is the one swapped in, the status batch that came while it was built goes onto it (its new vehicle comes
// online), and a vehicle held from before the reloads stays whole after it left the registry.
TEST_F(DevTreePaneTest, AReloadDuringAReloadEndsWithTheNewerFleetAndTheBatchThatCameMeanwhile) {
    const auto held = g_VehicleBaseMgr.FindVehicleByIdno("BUS-101");
    ASSERT_NE(held, nullptr);
    PushDuringABuild();
    Pane()->OnDownloadStage(3);
    const model::VehiStatusRecord status = modeltest::MakeStatus("DN9", modeltest::Packed(2026, 3, 14, 9));
    const unsigned char online = 1;
    Pane()->OnVehiStatus(CVehicleStatusUpdater::CopyBatch(status.bytes.data(), &online, 1));
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleByIdno("NEW-9"), nullptr) << "swapped in before the event loop turned";

    ASSERT_TRUE(WaitFor([] {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno("NEW-9");
        return vehicle && vehicle->IsOnline();
    }));
    ASSERT_TRUE(WholeTree());
    ASSERT_TRUE(WaitFor([this] { return !Pane()->IsApplyingStatus(); }));
    EXPECT_FALSE(Pane()->IsReloading());
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleByIdno("OLD-7"), nullptr);
    EXPECT_EQ(g_VMgrDevice.FindDeviceByIdno("DO7"), nullptr);
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 1);
    EXPECT_EQ(TreeText(), (QStringList{QStringLiteral("All vehicles(1/1)"), QStringLiteral(" Demo Transport(1/1)"),
                                       QStringLiteral("  NEW-9"), QStringLiteral("   Channel1")}));
    EXPECT_EQ(held->GetIdno(), "BUS-101");
    for (const DevicePtr& device : held->CopyDevices()) EXPECT_FALSE(device->GetIdno().empty());
}

// A reload of a list an administrator edited shows what a fresh fill of the same list shows: the tree's items, texts,
// counts and boxes, and the monitor list's rows.
TEST_F(DevTreePaneTest, AReloadOfAnEditedListShowsWhatAFreshFillOfItShows) {
    CMonitorList& monitor = m_main->GetPaneEvent()->Monitor();
    const auto views = [&] {
        QStringList out = Shown();
        for (int i = 0; i < monitor.GetRowCount(); ++i) {
            const auto vehicle = g_VehicleBaseMgr.FindVehicleById(monitor.Row(i).vehicleId);
            out << QStringLiteral("monitor %1 %2")
                       .arg(monitor.Row(i).vehicleId)
                       .arg(vehicle ? QString::fromStdString(vehicle->GetIdno()) : QStringLiteral("(none)"));
        }
        return out;
    };
    const auto settled = [&] { return WholeTree() && WaitFor([&] { return !Pane()->IsMonitorFilling(); }); };
    // The list loaded as at a login, the pane filled from it.
    const auto fill = [&](const platsim::CFleet& fleet) {
        fleettest::LoadFleet(fleet, 2);
        monitor.ClearMonitorList();
        Pane()->ReloadDevices();
        return settled();
    };
    // The list as the library hands a download over after the platform's push.
    const auto reload = [&](const platsim::CFleet& fleet) {
        const uint64_t generation = g_VehicleBaseMgr.GetGeneration();
        Pane()->OnDeviceChange(1);
        fleettest::ForEachListRecord(fleet, true, [](int kind, std::span<uint8_t> record) {
            ASSERT_NE(g_downCallback, nullptr);
            g_downCallback(kind, record.data(), g_downUser);
        });
        Finish(3);
        return WaitFor([&] { return g_VehicleBaseMgr.GetGeneration() != generation; }) && settled();
    };
    const struct {
        const char* name;
        std::function<std::string(platsim::CFleetEdits&)> edit;
    } edits[] = {
        {"a device renumbered", [](auto& e) { return e.RenumberDevice("D20001", "D20001X"); }},
        {"a device moved to another vehicle", [](auto& e) { return e.MoveDevice("D20002", "DVS-7"); }},
        {"a vehicle moved to another company", [](auto& e) { return e.MoveVehicle("DVS-7", 2); }},
        {"a vehicle re-created under a new id",
         [](auto& e) {
             const std::string removed = e.RemoveVehicle("DVS-7");
             return removed + e.AddVehicle("DVS-7", 1, "D30001");
         }},
        {"a vehicle removed", [](auto& e) { return e.RemoveVehicle("BUS-101"); }},
        {"a device removed", [](auto& e) { return e.RemoveDevice("D20002"); }},
        {"a vehicle added", [](auto& e) { return e.AddVehicle("VAN-9", 2, "D90001"); }},
    };
    // Each device online from the start, whatever its place: an edit changes no other device's online value. (A
    // vehicle that goes offline keeps its row, as after any online change, where a fresh fill lists none.)
    platsim::CFleet base = fleettest::SmallFleet();
    for (auto& vehicle : base.vehicles)
        for (auto& device : vehicle.devices) device.online = true;
    for (const auto& row : edits) {
        SCOPED_TRACE(row.name);
        platsim::CFleetEdits edited(base);
        const platsim::CFleet before = *edited.Listed();
        ASSERT_EQ(row.edit(edited), "");
        const platsim::CFleet after = *edited.Listed();
        ASSERT_TRUE(fill(after));
        const QStringList fresh = views();
        ASSERT_TRUE(fill(before));
        ASSERT_TRUE(reload(after));
        EXPECT_EQ(views(), fresh);
    }
}

// A push while a reload builds its fleet, whose own download then fails: the fleet downloaded before it still lands,
// as it would have without the push, and the tree follows it.
TEST_F(DevTreePaneTest, AFailedDownloadAfterAPushLeavesTheFleetDownloadedBeforeItToLand) {
    PushDuringABuild();
    Finish(2);

    ASSERT_TRUE(WaitFor([] { return g_VehicleBaseMgr.FindVehicleByIdno("OLD-7") != nullptr; }));
    ASSERT_TRUE(WholeTree());
    EXPECT_FALSE(Pane()->IsReloading());
    EXPECT_NE(g_VMgrDevice.FindDeviceByIdno("DO7"), nullptr);
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleByIdno("NEW-9"), nullptr);
    EXPECT_EQ(g_VehicleBaseMgr.FindVehicleByIdno("BUS-101"), nullptr);
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 1);
    EXPECT_EQ(TreeText(), (QStringList{QStringLiteral("All vehicles(0/1)"), QStringLiteral(" Demo Transport(0/1)"),
                                       QStringLiteral("  OLD-7"), QStringLiteral("   Channel1")}));
}

TEST_F(DevTreePaneTest, TeardownRegistersNoDeviceChangeCallback) {
    const auto& registrations = shelltest::Log().deviceChangeRegistrations;
    ASSERT_FALSE(registrations.empty());
    EXPECT_EQ(registrations.back(), std::make_pair(static_cast<void*>(platform::ui::HwndOf(Pane())), true));
    Pane()->OnDestroy();
    EXPECT_EQ(registrations.back(), std::make_pair(static_cast<void*>(nullptr), false));
    // Once only: the main window's own teardown adds nothing.
    const size_t count = registrations.size();
    m_main.reset();
    EXPECT_EQ(shelltest::Log().deviceChangeRegistrations.size(), count);
}

namespace {

// The pane over the network library's status and running-data channels and platsim pushing running records of its
// online devices; the device-list downloads stay the test's. The status poll comes at the product's five minutes,
// after the test.
class DevTreeRunningTest : public DevTreePaneTest {
protected:
    void SetUp() override {
        ASSERT_EQ(std::getenv("LINKARA_STATUS_POLL_MS"), nullptr);
        m_sim = std::make_unique<platsim::CPlatSim>(fleettest::SmallFleet());
        platsim::CPlatSim::Options options;
        options.activity.runningRate = 40;
        ASSERT_TRUE(m_sim->Start(options));
        m_session = std::make_unique<CLinkaraSession>(*m_sim);
        ASSERT_TRUE(m_session->LoggedIn());
        // The library's status and running-data channels, the test's device-change push and downloads.
        DevTreeServices library;
        const DevTreeServices& quiet = m_services.Tree();
        library.devDeviceChangeCB = quiet.devDeviceChangeCB;
        library.devOpenDevDownEx = quiet.devOpenDevDownEx;
        library.devSetCharEx = quiet.devSetCharEx;
        library.devStartDevDownEx = quiet.devStartDevDownEx;
        library.devStopDevDownEx = quiet.devStopDevDownEx;
        library.devCloseDevDownEx = quiet.devCloseDevDownEx;
        library.isPreviewShown = quiet.isPreviewShown;
        m_services.Tree() = library;
        Prepare(fleettest::SmallFleet());
        Login();
    }
    void TearDown() override {
        DevTreePaneTest::TearDown();
        g_VehicleRunning.Close();
        m_session.reset();
        m_sim.reset();
    }
    // A device-change push: the download starts and hands over the fleet's list as the library would.
    void Download(const platsim::CFleet& fleet) {
        Pane()->OnDeviceChange(1);
        fleettest::ForEachListRecord(fleet, true, [](int kind, std::span<uint8_t> record) {
            ASSERT_NE(g_downCallback, nullptr);
            g_downCallback(kind, record.data(), g_downUser);
        });
    }
    // The vehicle's time in the model and in its monitor row ({} when it has no row).
    static std::pair<uint32_t, std::optional<uint32_t>> Times(CMonitorList& monitor, const CVehicleBase& vehicle) {
        const int row = monitor.FindRow(vehicle.GetId());
        return {vehicle.GetStatus().Time(),
                row >= 0 ? std::optional<uint32_t>(monitor.Row(row).status.Time()) : std::nullopt};
    }

    std::unique_ptr<platsim::CPlatSim> m_sim;
    std::unique_ptr<CLinkaraSession> m_session;
};

}  // namespace

// A download closes the running data's subscription. The fleet it brings, whether it keeps the vehicles or not, and
// the fleet it leaves when it fails or does not start, have their running data again: the vehicle's time moves on in
// the model and in its monitor row with no status poll.
TEST_F(DevTreeRunningTest, RunningRecordsReachTheModelAndTheMonitorListAfterEveryDownload) {
    for (const auto& vehicle : *g_VehicleBaseMgr.ShareVehicleList()) {
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            const int online = m_sim->State().IsOnline(device->GetIdno()) ? 1 : 0;
            device->SetOnline(online);
            g_VMgrDevice.FindDeviceByIdno(device->GetIdno())->SetOnline(online);
        }
    }
    ReloadTree();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    CMonitorList& monitor = events->Monitor();
    Pane()->MonitorOnlineVehicles();

    platsim::CFleet grown = fleettest::SmallFleet();
    grown.vehicles.push_back({"NEW-9", "New 9", 1, {{"D90001", 1, {"CH1"}}}});
    const auto keep = [&] {
        Download(fleettest::SmallFleet());
        Pane()->OnDownloadStage(3);
    };
    const auto grow = [&] {
        Download(grown);
        Pane()->OnDownloadStage(3);
    };
    const auto fail = [&] {
        Download(grown);
        Pane()->OnDownloadStage(2);
    };
    const auto refuse = [&] {
        const auto start = m_services.Tree().devStartDevDownEx;
        m_services.Tree().devStartDevDownEx = [](void*, int, int) { return 1; };
        m_services.Apply();
        Pane()->OnDeviceChange(1);
        m_services.Tree().devStartDevDownEx = start;
        m_services.Apply();
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"the first fill", [] {}},   {"a reload of the same fleet", keep}, {"a reload of a grown fleet", grow},
        {"a failed download", fail}, {"a download not started", refuse},   {"a reload after them", keep},
    };
    const int bus = VehicleId("BUS-101");
    for (const auto& [step, run] : steps) {
        run();
        // The reload through, the vehicle listed again.
        ASSERT_TRUE(WaitFor(
            [&] {
                return !Pane()->IsReloading() && !Pane()->IsTreeLoading() && !Pane()->IsMonitorFilling() &&
                       monitor.FindRow(bus) >= 0;
            },
            30000))
            << step;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(bus);
        ASSERT_TRUE(vehicle) << step;
        const auto before = Times(monitor, *vehicle);
        const bool moved = WaitFor(
            [&] {
                const auto now = Times(monitor, *vehicle);
                return now.first != before.first && now.second && now.second != before.second;
            },
            30000);
        EXPECT_TRUE(moved) << "after " << step;
    }
}

TEST_F(DevTreePaneTest, ChoosingAPreviewCellGivesTheCameraPaneTheLightAndWiperOfItsChannel) {
    const int bus = VehicleId("BUS-101");
    const auto device = g_VehicleBaseMgr.FindVehicleById(bus)->FindDeviceNotOfKind6();
    ASSERT_TRUE(device);
    device->SetPtzState(14, 2);  // light on at channel 2
    device->SetPtzState(16, 1);  // wiper on at channel 1
    CDlgPaneView* grid = m_main->GetPanePreview()->GetViewPane(0);
    grid->GetCell(0)->SetLiveSource(bus, 2, 0);
    grid->GetCell(1)->SetLiveSource(bus, 1, 0);
    const CDlgPaneCam* camera = m_main->GetPaneCam();
    struct Case {
        int cell, light, wiper;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 0}, Case{0, 1, 0}}) {
        grid->GetCell(c.cell)->Select(0);
        EXPECT_EQ(camera->GetPtzLight(), c.light) << c.cell;
        EXPECT_EQ(camera->GetPtzWiper(), c.wiper) << c.cell;
    }
}

// The polling settings (a cell's menu) and the channel-group editor (the group pane's menu) rebuild every
// registered tree, the device tree pane's among them: its "(online/total)" texts and its check boxes stay as the
// operator left them, and so does the monitor list.
TEST_F(DevTreePaneTest, RebuildsFromOtherWindowsKeepTheCountsAndTheCheckBoxes) {
    ASSERT_TRUE(Pane()->HasCheckBoxes());
    const int bus = VehicleId("BUS-101");
    const HTREEITEM busItem = g_DevCtrlMgr.FindVehicleItem(Tree(), bus);
    ASSERT_NE(busItem, nullptr);
    // The operator checks the bus: the monitor list takes it, its company and the root show it partly.
    Tree()->SetCheckState(busItem, controls::kCheckChecked << 12, TVIS_STATEIMAGEMASK, TRUE);
    CMonitorList& monitor = m_main->GetPaneEvent()->Monitor();
    ASSERT_TRUE(monitor.HasVehicle(bus));
    const int rows = monitor.GetRowCount();
    const QStringList before = Shown();
    // The root and the bus's company carry their counts; the bus is checked, the root partly.
    ASSERT_TRUE(before.front().endsWith(QStringLiteral("(2/2) [2]"))) << before.join(u'\n').toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("  City Buses(1/1) [3]"))) << before.join(u'\n').toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("   BUS-101 [3]"))) << before.join(u'\n').toStdString();

    for (const RefillRoute& r : WindowsThatRefill()) {
        SCOPED_TRACE(r.name);
        shelltest::ModalCloser closer;
        r.open();
        EXPECT_EQ(closer.opened.size(), 1);
        EXPECT_EQ(Shown(), before);
        EXPECT_TRUE(monitor.HasVehicle(bus));
        EXPECT_EQ(monitor.GetRowCount(), rows);
    }
}

// New vehicle information with fewer channels, one of them renamed: the members of the channels gone leave
// every polling group that held them, the group pane's tree names the renamed channel, and the device tree's
// channel items follow.
TEST_F(DevTreePaneTest, PollingGroupsFollowAVehiclesNewChannels) {
    const auto bus = g_VehicleBaseMgr.FindVehicleByIdno("BUS-101");
    ASSERT_TRUE(bus);
    ASSERT_GE(bus->GetChannelCount(), 4);
    const int id = bus->GetId();
    struct Members {
        const char* group;
        std::vector<int> channels;
    };
    g_MgrChannelGroup.Clear();
    for (const Members& m : {Members{"Front", {0, 2, 3}}, Members{"Rear", {3, 1}}}) {
        g_MgrChannelGroup.AddGroup(m.group);
        for (int channel : m.channels) g_MgrChannelGroup.AddChannel(m.group, id, channel);
    }
    CDlgPaneChannelGroup* groupPane = m_main->GetPaneChannelGroup();
    ASSERT_NE(groupPane, nullptr);
    groupPane->RefreshTree();

    model::DevListVehicle record = bus->GetInfo();
    record.SetU8(model::veh::kChannelCount, 2);
    record.SetText(model::veh::kChannelNames + model::veh::kNameTextSize, model::veh::kNameTextSize, "Cabin");
    CVehicleBase fresh;
    fresh.SetInfo(record);
    Pane()->MoveVehicleItem(*bus, fresh);
    bus->SetInfo(record);  // the vehicle takes its new values after the tree, as the information update does
    QCoreApplication::processEvents();

    const auto members = [](const char* group) {
        std::vector<int> channels;
        for (const GroupChannel& member : g_MgrChannelGroup.FindGroup(group)->GetMembers())
            channels.push_back(member.nChannel);
        return channels;
    };
    EXPECT_EQ(members("Front"), std::vector<int>{0});
    EXPECT_EQ(members("Rear"), std::vector<int>{1});
    QStringList groupTree;
    Dump(*groupPane->Tree(), TVI_ROOT, QString(), groupTree);
    const QString name = bus->GetDisplayName();
    EXPECT_EQ(groupTree,
              (QStringList{"Front", " " + name + " - " + bus->GetChannelName(0), "Rear", " " + name + " - Cabin"}));
    QStringList channelItems;
    Dump(*Tree(), g_DevCtrlMgr.FindVehicleItem(Tree(), id), QString(), channelItems);
    EXPECT_EQ(channelItems, (QStringList{bus->GetChannelName(0), "Cabin"}));
    g_MgrChannelGroup.Clear();
}

// The online vehicles join the monitor list after the map loaded in slices, the other events run between them:
// at the end the rows are those of a fill at once (the online vehicles in IDNO order), or, when the work reaches
// its cap, the first of them. The cap counts the fill's own work, not the time the other events take.
TEST_F(DevTreePaneTest, TheMonitorFillComesInSlicesAndEndsWithTheRowsInIdnoOrder) {
    using namespace std::chrono_literals;
    constexpr int kVehicles = 60;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2), 2);
    std::vector<int> expected;
    for (int v = 0; v < kVehicles; ++v) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v));
        ASSERT_TRUE(vehicle);
        // Every third vehicle is offline and stays out of the list.
        const bool online = v % 3 != 2;
        for (const DevicePtr& device : vehicle->CopyDevices()) device->SetOnline(online ? 1 : 0);
        if (online) expected.push_back(vehicle->GetId());
    }
    ReloadTree();
    CMonitorList& rows = m_main->GetPaneEvent()->Monitor();
    const auto listed = [&rows] {
        std::vector<int> ids;
        for (int i = 0; i < rows.GetRowCount(); ++i) ids.push_back(rows.Row(i).vehicleId);
        return ids;
    };
    struct Case {
        std::chrono::milliseconds perVehicle;
        size_t firstSlice, rows;
    };
    // A step per vehicle of the registry, online or not, after the one that finds the first vehicle online on the map.
    // 20 ms slices: 20 steps of 1 ms (the find, then the 13 online of the first 19 vehicles), or the find alone at
    // 100 ms; the 3 s cap: 30 steps of 100 ms (the find, then the 20 online of the first 29).
    for (const Case c : {Case{1ms, 13, expected.size()}, Case{100ms, 0, 20}}) {
        rows.ClearMonitorList();
        auto now = std::chrono::steady_clock::time_point{};
        Pane()->SetMonitorFillClock([&now, &c] { return now += c.perVehicle; });
        Pane()->MonitorOnlineVehicles();
        EXPECT_EQ(static_cast<size_t>(rows.GetRowCount()), c.firstSlice);
        int slices = 1;
        while (Pane()->IsMonitorFilling() && slices < 1000) {
            now += 10s;  // the other events between the slices
            QCoreApplication::processEvents();
            ++slices;
        }
        EXPECT_FALSE(Pane()->IsMonitorFilling());
        EXPECT_TRUE(Pane()->IsMonitorPlaced());
        EXPECT_EQ(listed(), std::vector<int>(expected.begin(), expected.begin() + static_cast<long>(c.rows)))
            << c.perVehicle.count();
        EXPECT_GT(slices, 1);
    }
    Pane()->SetMonitorFillClock([] { return std::chrono::steady_clock::now(); });
}

// The online vehicles are listed in slices while another window refills every tree between two of them (the polling
// settings, the channel-group editor, a report task): the listing waits for the pane's tree to be whole, so every
// online vehicle ends listed and ticked, the root with them.
TEST_F(DevTreePaneTest, TheMonitorFillListsEveryOnlineVehicleThoughAnotherWindowRefillsTheTreeMeanwhile) {
    using namespace std::chrono_literals;
    constexpr int kVehicles = 300;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2), 2);
    for (const auto& vehicle : *g_VehicleBaseMgr.ShareVehicleList())
        for (const DevicePtr& device : vehicle->CopyDevices()) device->SetOnline(1);
    ReloadTree();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    // The report page's pane, made as its page opens; then the main page again.
    m_main->ShowPage(7, 3);
    CDlgPaneReport* report = m_main->GetReportPane(3);
    ASSERT_NE(report, nullptr);
    m_main->ShowPage(3, 0);
    std::vector<RefillRoute> routes = WindowsThatRefill();
    routes.push_back({"report task",
                      [report] { SendMessage(platform::ui::HwndOf(report), CDlgPaneReport::WM_REPORT_TASK, 77, -1); }});
    CMonitorList& monitor = events->Monitor();
    // A step of the fill takes 1 ms: a slice lists 20 vehicles, the fleet 15 slices, within the cap; each slice of the
    // refill ends at its first look at the clock, so it is under way over many of them.
    auto now = std::chrono::steady_clock::time_point{};
    Pane()->SetMonitorFillClock([&now] { return now += 1ms; });
    const fleettest::ShortSlices slices;
    for (const RefillRoute& r : routes) {
        SCOPED_TRACE(r.name);
        Pane()->SetItemCheck(Tree()->GetRootItem(), false, true);
        monitor.ClearMonitorList();
        Pane()->MonitorOnlineVehicles();
        ASSERT_GT(monitor.GetRowCount(), 0);
        ASSERT_TRUE(Pane()->IsMonitorFilling());
        {
            shelltest::ModalCloser closer;
            r.open();
        }
        ASSERT_TRUE(Pane()->IsTreeFilling());
        ASSERT_TRUE(Pane()->IsMonitorFilling()) << "no listing left for the refill to come between";
        ASSERT_TRUE(WaitFor([this] { return !Pane()->IsMonitorFilling() && !Pane()->IsTreeLoading(); }));
        EXPECT_EQ(monitor.GetRowCount(), kVehicles);
        EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), Tree()->GetRootItem()), controls::kCheckChecked);
    }
    Pane()->SetMonitorFillClock([] { return std::chrono::steady_clock::now(); });
}

// A status batch of the whole fleet reaches the pane as the library hands it over and is applied in slices with
// the other events run between them: part of it after the first slice, and at the end the state a batch applied
// at once gives, the vehicles that came online listed in IDNO order and the group counts in step.
// An offline record that comes while a batch is still in slices came after the batch: the vehicle stays offline,
// as it does when the batch goes through at once.
TEST_F(DevTreePaneTest, AnOnlineRecordDuringASlicedBatchHasTheLastWord) {
    using namespace std::chrono_literals;
    constexpr int kVehicles = 60;
    // One device a vehicle, so the record speaks for the whole vehicle.
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 1), 2);
    for (int v = 0; v < kVehicles; ++v) {
        for (const DevicePtr& device :
             g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v))->CopyDevices())
            device->SetOnline(0);
    }
    ReloadTree();
    std::vector<uint8_t> records;
    std::vector<unsigned char> online;
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    for (int v = 0; v < kVehicles; ++v) {
        for (const DevicePtr& device :
             g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v))->CopyDevices()) {
            const model::VehiStatusRecord record = modeltest::MakeStatus(device->GetIdno(), time);
            records.insert(records.end(), record.bytes.begin(), record.bytes.end());
            online.push_back(1);
        }
    }
    const auto last = g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + kVehicles - 1));
    ASSERT_TRUE(last);

    auto now = std::chrono::steady_clock::time_point{};
    Pane()->SetMonitorFillClock([&now] { return now += 1ms; });
    CDlgPaneDev::VehiStatusProc(records.data(), online.data(), static_cast<int>(online.size()),
                                platform::ui::HwndOf(Pane()));
    QCoreApplication::processEvents();
    ASSERT_FALSE(last->IsOnline()) << "the batch went through in one slice";
    Pane()->ApplyVehicleStatus(
        CVehicleStatusUpdater::MakeOnlineRecord(*last, false, modeltest::Packed(2026, 3, 14, 10)));
    // The record waits behind the batch instead of hurrying the rest of it through in one go.
    EXPECT_FALSE(g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + kVehicles - 2))->IsOnline());
    for (int turn = 0; turn < 100; ++turn) QCoreApplication::processEvents();
    EXPECT_FALSE(last->IsOnline());
    EXPECT_TRUE(g_VehicleBaseMgr.FindVehicleByIdno("V100000")->IsOnline());
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()),
              QStringLiteral("All vehicles(%1/%2)").arg(kVehicles - 1).arg(kVehicles));
    Pane()->SetMonitorFillClock([] { return std::chrono::steady_clock::now(); });
}

TEST_F(DevTreePaneTest, AStatusBatchIsAppliedInSlicesInTheOrderOfItsVehicles) {
    using namespace std::chrono_literals;
    constexpr int kVehicles = 60;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2), 2);
    for (int v = 0; v < kVehicles; ++v) {
        for (const DevicePtr& device :
             g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v))->CopyDevices())
            device->SetOnline(0);
    }
    ReloadTree();
    CMonitorList& rows = m_main->GetPaneEvent()->Monitor();
    rows.ClearMonitorList();
    std::vector<uint8_t> records;
    std::vector<unsigned char> online;
    std::vector<int> expected;
    const uint32_t time = modeltest::Packed(2026, 3, 14, 9);
    // Backwards, so the batch's order is not the vehicles' order; every third vehicle stays offline.
    for (int v = kVehicles - 1; v >= 0; --v) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v));
        ASSERT_TRUE(vehicle);
        for (const DevicePtr& device : vehicle->CopyDevices()) {
            const model::VehiStatusRecord record = modeltest::MakeStatus(device->GetIdno(), time);
            records.insert(records.end(), record.bytes.begin(), record.bytes.end());
            online.push_back(v % 3 != 2 ? 1 : 0);
        }
    }
    for (int v = 0; v < kVehicles; ++v)
        if (v % 3 != 2)
            expected.push_back(g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v))->GetId());
    const auto listed = [&rows] {
        std::vector<int> ids;
        for (int i = 0; i < rows.GetRowCount(); ++i) ids.push_back(rows.Row(i).vehicleId);
        return ids;
    };

    auto now = std::chrono::steady_clock::time_point{};
    Pane()->SetMonitorFillClock([&now] { return now += 1ms; });
    CDlgPaneDev::VehiStatusProc(records.data(), online.data(), static_cast<int>(online.size()),
                                platform::ui::HwndOf(Pane()));
    QCoreApplication::processEvents();
    EXPECT_LT(listed().size(), expected.size());
    WaitFor([&] { return listed().size() >= expected.size(); });
    // The tree follows the batch as a whole, by the end of it.
    WaitFor([&] { return !Pane()->IsApplyingStatus(); });
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()),
              QStringLiteral("All vehicles(%1/%2)").arg(expected.size()).arg(kVehicles));
    Pane()->SetMonitorFillClock([] { return std::chrono::steady_clock::now(); });
}

// A status poll of a fleet whose vehicles have two devices that report on their own (the first a second behind the
// second, which has an input on and no disk: bits no count reads) reaches the pane as the library hands it over, and
// the status strip, taking the counts once a second (the counter catching up in slices between), counts what it
// changed within its count interval of 15 s: one vehicle going offline, 200 spread over the fleet, every vehicle, and
// each time all of them back. The pane's slices run on a clock of their own at 5 ms a step (a slow machine: four steps
// a slice), the strip's seconds every 1000 ms of it, so a thousand vehicles take as many seconds as the fleet bound
// does; once the pane is through, the tree shows the same counts.
TEST_F(DevTreePaneTest, APollsChangesAreCountedWithinTheStripsCountInterval) {
    using namespace std::chrono_literals;
    constexpr int kVehicles = 1000;
    constexpr int kRefreshesIn15s = 15;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2), 2);
    std::vector<std::string> idnos;
    for (int v = 0; v < kVehicles; ++v) {
        for (const DevicePtr& device :
             g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v))->CopyDevices()) {
            device->SetOnline(1);
            idnos.push_back(device->GetIdno());
        }
    }
    ReloadTree();
    g_FleetStatusCounter.Reset();
    // The strip's count of a second: the counter's slices until it has caught up.
    const auto stripCounts = [] {
        FleetStatusCounts counts = g_FleetStatusCounter.Refresh(model::LostClock::Now());
        while (g_FleetStatusCounter.IsCatchingUp()) counts = g_FleetStatusCounter.Refresh(model::LostClock::Now());
        return counts;
    };
    ASSERT_EQ(stripCounts().nOnline, kVehicles);

    auto now = std::chrono::steady_clock::time_point{};
    Pane()->SetMonitorFillClock([&now] { return now += 5ms; });
    uint32_t second = 9 * 3600;
    // The poll of every device, the vehicles of the set offline; the refresh that counted it (none: 0).
    const auto poll = [&](const std::set<int>& offline) {
        second += 300;
        const std::vector<uint8_t> records = TwoDevicePollRecords(idnos, second);
        std::vector<unsigned char> online;
        for (const std::string& idno : idnos)
            online.push_back(offline.count(std::stoi(idno.substr(1, 6)) - 100000) != 0 ? 0 : 1);
        const int expected = kVehicles - static_cast<int>(offline.size());
        const auto polled = now;
        CDlgPaneDev::VehiStatusProc(records.data(), online.data(), static_cast<int>(online.size()),
                                    platform::ui::HwndOf(Pane()));
        QCoreApplication::processEvents();
        int counted = 0;
        for (int refresh = 1; refresh <= kRefreshesIn15s && counted == 0; ++refresh) {
            while (now < polled + refresh * 1s && Pane()->IsApplyingStatus()) QCoreApplication::processEvents();
            if (stripCounts().nOnline == expected) counted = refresh;
        }
        WaitFor([&] { return !Pane()->IsApplyingStatus(); });
        EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()),
                  QStringLiteral("All vehicles(%1/%2)").arg(expected).arg(kVehicles));
        return counted;
    };
    // The first poll gives every vehicle the status of its second device.
    poll({});
    struct Case {
        const char* name;
        std::set<int> offline;
    };
    Case cases[] = {{"one vehicle", {kVehicles - 1}}, {"200 spread over the fleet", {}}, {"every vehicle", {}}};
    for (int v = kVehicles - 1; v >= 0; v -= kVehicles / 200) cases[1].offline.insert(v);
    for (int v = 0; v < kVehicles; ++v) cases[2].offline.insert(v);
    for (const Case& c : cases) {
        EXPECT_GT(poll(c.offline), 0) << c.name;
        EXPECT_GT(poll({}), 0) << c.name << ", back online";
    }
    Pane()->SetMonitorFillClock([] { return std::chrono::steady_clock::now(); });
    g_FleetStatusCounter.Reset();
}

// A status poll that changes every vehicle of a fleet whose vehicles have two devices of their own (the first online
// and a second behind the second, which is offline, as platsim serves them) reaches the tree and the monitor list ahead
// of the rest of the batch, within the strip's count interval of 15 s: the root's count and every monitor row show it
// while the vehicles' events (and the main window's linkage with each) are still to come. Coming back, every vehicle
// is checked in the tree and listed again (the operator had emptied the list). The pane's slices run on a clock of
// their own at 5 ms a step (a slow machine), so a thousand vehicles take as many seconds as the fleet bound does.
TEST_F(DevTreePaneTest, AWholeFleetChangeReachesTheTreeAndTheMonitorListAheadOfItsEvents) {
    using namespace std::chrono_literals;
    constexpr int kVehicles = 1000;
    constexpr int kOfflineState = 1;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2), 2);
    std::vector<std::string> idnos;
    for (int v = 0; v < kVehicles; ++v) {
        for (const DevicePtr& device :
             g_VehicleBaseMgr.FindVehicleByIdno("V" + std::to_string(100000 + v))->CopyDevices()) {
            const int online = device->GetIdno().find('-') == std::string::npos ? 1 : 0;
            device->SetOnline(online);
            g_VMgrDevice.FindDeviceByIdno(device->GetIdno())->SetOnline(online);
            idnos.push_back(device->GetIdno());
        }
    }
    ReloadTree();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    CMonitorList& monitor = events->Monitor();
    monitor.ClearMonitorList();
    // The fill's work is capped by its clock: one that moves by the vehicle lists the whole fleet on any machine.
    auto now = std::chrono::steady_clock::time_point{};
    Pane()->SetMonitorFillClock([&now] { return now += 1ms; });
    Pane()->MonitorOnlineVehicles();
    ASSERT_TRUE(
        WaitFor([&] { return !Pane()->IsMonitorFilling() && !monitor.IsChanging() && !monitor.IsRecountDue(); }));
    ASSERT_EQ(monitor.GetRowCount(), kVehicles);
    const HTREEITEM root = Tree()->GetRootItem();
    ASSERT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckChecked);

    Pane()->SetMonitorFillClock([&now] { return now += 5ms; });
    uint32_t second = 9 * 3600;
    // The poll of every device, the first ones online or not; the pane's time until the tree and the monitor list
    // showed it, and the linkages run by then.
    const auto poll = [&](bool online, const std::function<bool()>& monitorShows) {
        second += 300;
        const std::vector<uint8_t> records = TwoDevicePollRecords(idnos, second);
        std::vector<unsigned char> values;
        for (const std::string& idno : idnos) values.push_back(idno.find('-') == std::string::npos && online ? 1 : 0);
        const QString rootCount = QStringLiteral("(%1/%2)").arg(online ? kVehicles : 0).arg(kVehicles);
        const int linkages = m_main->GetOnlineLinkageCount();
        const auto polled = now;
        CDlgPaneDev::VehiStatusProc(records.data(), values.data(), static_cast<int>(values.size()),
                                    platform::ui::HwndOf(Pane()));
        // Round by round, so that the pane's time is read when they first show it.
        const auto shows = [&] { return Tree()->GetItemText(root).endsWith(rootCount) && monitorShows(); };
        QElapsedTimer waited;
        waited.start();
        while (!shows() && waited.elapsed() < 60000) QCoreApplication::processEvents();
        EXPECT_TRUE(shows());
        const auto shown = now - polled;
        EXPECT_LT(m_main->GetOnlineLinkageCount() - linkages, kVehicles);
        EXPECT_TRUE(
            WaitFor([&] { return !Pane()->IsApplyingStatus() && !monitor.IsChanging() && !monitor.IsRecountDue(); }));
        EXPECT_EQ(m_main->GetOnlineLinkageCount() - linkages, kVehicles);
        EXPECT_TRUE(Tree()->GetItemText(root).endsWith(rootCount));
        EXPECT_TRUE(monitorShows());
        return shown;
    };
    EXPECT_LE(poll(false,
                   [&monitor] {
                       return monitor.GetRowCount() == kVehicles && monitor.Counts().Of(kOfflineState) == kVehicles;
                   }),
              15s);
    Pane()->SetItemCheck(root, false, true);
    monitor.ClearMonitorList();
    EXPECT_LE(
        poll(true,
             [&monitor] { return monitor.GetRowCount() == kVehicles && monitor.Counts().Of(kOfflineState) == 0; }),
        15s);
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckChecked);
    Pane()->SetMonitorFillClock([] { return std::chrono::steady_clock::now(); });
}

// The operator's click on the root's check box lists the whole fleet, the next click unlists it, however large the
// fleet, in slices of the event loop (the list's clock moves 10 ms on at every look, so 600 vehicles take several):
// the click returns with part of the fleet listed, the monitor list's lines come a part at a time at its end and go
// a part at a time, the counts are told once a click, and the map takes every vehicle and gives every one back. A
// click while the one before is being applied ends as the two clicks in their order: every vehicle listed once.
TEST_F(DevTreePaneTest, TheRootsCheckBoxListsAndUnlistsTheFleetInSlices) {
    constexpr int kVehicles = 600;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2), 2);
    ReloadTree();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    CMonitorList& monitor = events->Monitor();
    monitor.ClearMonitorList();
    // The event pane starts its lists at the end of the login.
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    m_main->show();
    QCoreApplication::processEvents();
    auto now = std::chrono::steady_clock::time_point{};
    monitor.SetClock([&now] { return now += std::chrono::milliseconds(10); });
    const HTREEITEM root = Tree()->GetRootItem();
    ASSERT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckUnchecked);
    const auto clickRootBox = [this, root] { ClickBox(root); };
    struct Heard : IMonitorListObserver {
        void OnCountsChanged(const MonitorCounts&) override { ++counts; }
        int counts = 0;
    } heard;
    monitor.AddObserver(&heard);
    QAbstractItemModel* lines = events->MonitorListCtrl()->model();
    int linesChanged = 0;
    int linesReset = 0;
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(lines, signal, lines, [&linesChanged] { ++linesChanged; });
    QObject::connect(lines, &QAbstractItemModel::modelReset, lines, [&linesReset] { ++linesReset; });
    const CMapMonitorFollower* map = m_main->GetPaneMap() ? m_main->GetPaneMap()->Follower() : nullptr;
    ASSERT_NE(map, nullptr);
    // Every vehicle listed once, in the tree's order, each row with its first record and a line, on the map.
    const auto wholeFleet = [&] {
        if (monitor.GetRowCount() != kVehicles || map->IsPlacing()) return false;
        for (int v = 0; v < kVehicles; ++v) {
            const MonitorRow& row = monitor.Row(v);
            if (row.name != QStringLiteral("V%1").arg(100000 + v) || !row.hasData ||
                monitor.FindRow(row.vehicleId) != v)
                return false;
        }
        return true;
    };

    clickRootBox();
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckChecked);
    EXPECT_LT(monitor.GetRowCount(), kVehicles) << "the fleet was listed in one go";
    ASSERT_TRUE(WaitFor([&] { return wholeFleet() && heard.counts > 0; }));
    EXPECT_EQ(monitor.Counts().total, kVehicles);
    EXPECT_EQ(events->MonitorListCtrl()->GetItemCount(), kVehicles);
    EXPECT_EQ(events->MonitorListCtrl()->GetItemText(kVehicles - 1, 0), QStringLiteral("V100599"));
    EXPECT_GT(linesChanged, 1);
    EXPECT_EQ(linesReset, 0);
    EXPECT_EQ(heard.counts, 1);
    for (int v = 0; v < kVehicles; v += 97) EXPECT_NE(map->EntryOf(monitor.Row(v).vehicleId), nullptr) << v;

    // Unticked, and ticked again while the rows are going.
    clickRootBox();
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckUnchecked);
    EXPECT_GT(monitor.GetRowCount(), 0) << "the fleet was unlisted in one go";
    clickRootBox();
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckChecked);
    ASSERT_TRUE(WaitFor(wholeFleet));
    EXPECT_EQ(events->MonitorListCtrl()->GetItemCount(), kVehicles);
    for (int v = 0; v < kVehicles; v += 97) EXPECT_NE(map->EntryOf(monitor.Row(v).vehicleId), nullptr) << v;

    linesChanged = 0;
    heard.counts = 0;
    clickRootBox();
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckUnchecked);
    ASSERT_TRUE(WaitFor([&] { return monitor.GetRowCount() == 0 && heard.counts > 0; }));
    EXPECT_EQ(monitor.Counts(), MonitorCounts{});
    EXPECT_EQ(events->MonitorListCtrl()->GetItemCount(), 0);
    EXPECT_GT(linesChanged, 1);
    EXPECT_EQ(linesReset, 0);
    EXPECT_EQ(heard.counts, 1);
    EXPECT_TRUE(map->PlacedVehicles().empty());
    monitor.RemoveObserver(&heard);
    monitor.SetClock([] { return std::chrono::steady_clock::now(); });
}

namespace {

// The login of a fleet whose tree takes more than a slice of the event loop to fill.
class DevTreeLoginTest : public DevTreePaneTest {
protected:
    static constexpr int kVehicles = 10000;
    void SetUp() override { Prepare(platsim::CFleet::Generated(kVehicles, 2)); }
    bool LoadingShown() const {
        const auto* loading = Pane()->findChild<CDlgLoading*>();
        return loading != nullptr && !loading->isHidden();
    }
    QString RootText() const { return Tree()->GetItemText(Tree()->GetRootItem()); }
};

}  // namespace

// The main window takes over at once and the tree's vehicles come in slices, the event loop turning between them (a
// timer queued before the hand-over fires while the tree is not yet whole): meanwhile the loading shows over the tree
// and its root says how many vehicles are in; at the end the tree is the whole fleet's, with its counts.
TEST_F(DevTreeLoginTest, TheLoginFillsTheTreeInSlicesWhileTheEventLoopTurnsAndShowsTheLoading) {
    CDGTreeCtrl whole;
    g_DevCtrlMgr.FillTree(&whole, QStringLiteral("All vehicles"), 1, 1, 0, 1);
    const UINT items = whole.GetCount();
    struct Seen {
        UINT items = 0;
        QString root;
        bool loading = false;
    };
    // The first turn of the event loop after the hand-over finds the tree not whole; a later turn, before it is whole,
    // shows how many vehicles are in (the fleet is sorted into its companies first, over as many turns as the machine
    // needs, and the count follows on the progress's timer).
    std::optional<Seen> first;
    std::optional<Seen> seen;
    std::function<void()> look = [&] {
        const Seen now{Tree()->GetCount(), RootText(), LoadingShown()};
        if (!first) first = now;
        if (now.items >= items || now.root.contains(QStringLiteral("Loading"))) {
            seen = now;
            return;
        }
        QTimer::singleShot(0, Pane(), look);
    };
    QTimer::singleShot(0, Pane(), look);
    m_main->SetLoginEvent(1);
    ASSERT_EQ(m_main->OnLoginAnswered(), 1);
    ASSERT_TRUE(WaitFor([&] { return seen.has_value(); }, 300000));
    EXPECT_LT(first->items, items);
    EXPECT_LT(seen->items, items);
    EXPECT_TRUE(seen->root.startsWith(QStringLiteral("All vehicles(Loading the vehicles: ")) &&
                seen->root.endsWith(QStringLiteral(" of 10000)")))
        << seen->root.toStdString();
    EXPECT_TRUE(seen->loading);

    ASSERT_TRUE(WaitFor([&] { return Tree()->GetCount() == items && !Pane()->IsTreeLoading(); }, 300000));
    EXPECT_TRUE(RootText().endsWith(QStringLiteral("/10000)"))) << RootText().toStdString();
    EXPECT_FALSE(RootText().contains(QStringLiteral("Loading"))) << RootText().toStdString();
    EXPECT_FALSE(LoadingShown());
}

// A box clicked while the tree refills is clicked once the tree is whole: the refill gives every vehicle the box it
// had back at its end, which would undo a click on part of the tree. The monitor list follows the click.
TEST_F(DevTreeLoginTest, ABoxClickedWhileTheTreeRefillsIsClickedOnceTheTreeIsWhole) {
    Login();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    m_main->show();
    QCoreApplication::processEvents();
    const HTREEITEM root = Tree()->GetRootItem();
    // The first company under the top one.
    const HTREEITEM company = Tree()->GetChildItem(Tree()->GetChildItem(root));
    ASSERT_TRUE(CDevCtrlMgr::IsGroupItem(Tree(), company));
    ClickBox(company);
    ASSERT_EQ(controls::CheckIndexOf(*Tree()->Model(), root), controls::kCheckPartial);
    CMonitorList& monitor = events->Monitor();
    const int companyRows = monitor.GetRowCount();
    ASSERT_GT(companyRows, 0);

    Pane()->ReloadTree();
    ASSERT_TRUE(Pane()->IsTreeFilling());
    ClickBox(Tree()->GetRootItem());
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), Tree()->GetRootItem()), controls::kCheckUnchecked);
    EXPECT_EQ(monitor.GetRowCount(), companyRows);

    ASSERT_TRUE(WholeTree());
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), Tree()->GetRootItem()), controls::kCheckChecked);
    for (HTREEITEM group = Tree()->GetChildItem(Tree()->GetRootItem()); group != nullptr;
         group = Tree()->GetNextSiblingItem(group)) {
        for (HTREEITEM vehicle = Tree()->GetChildItem(group); vehicle != nullptr;
             vehicle = Tree()->GetNextSiblingItem(vehicle))
            ASSERT_TRUE(Tree()->IsItemChecked(vehicle)) << Tree()->GetItemText(vehicle).toStdString();
    }
    EXPECT_TRUE(WaitFor([&] { return monitor.GetRowCount() == kVehicles; }));
}

// A double click on a box while the tree refills ends as the same gesture on the whole tree: the box toggled once.
TEST_F(DevTreeLoginTest, ADoubleClickOnABoxWhileTheTreeRefillsTogglesItOnceAsOnTheWholeTree) {
    Login();
    m_main->show();
    QCoreApplication::processEvents();
    // The first company under the top one.
    const auto company = [this] { return Tree()->GetChildItem(Tree()->GetChildItem(Tree()->GetRootItem())); };
    ASSERT_TRUE(CDevCtrlMgr::IsGroupItem(Tree(), company()));
    const int companyId = CDevCtrlMgr::ItemId(Tree(), company());
    const auto box = [&] {
        return controls::CheckIndexOf(*Tree()->Model(), g_DevCtrlMgr.FindGroupItem(Tree(), companyId));
    };
    ASSERT_EQ(box(), controls::kCheckUnchecked);
    DoubleClickBox(company());
    const int whole = box();
    EXPECT_EQ(whole, controls::kCheckChecked);

    Pane()->SetItemCheck(company(), false, true);
    Pane()->ReloadTree();
    ASSERT_TRUE(Pane()->IsTreeFilling());
    ASSERT_EQ(box(), controls::kCheckUnchecked);
    DoubleClickBox(company());
    ASSERT_TRUE(WholeTree());
    EXPECT_EQ(box(), whole);
}

// Vehicles that come online while the tree refills are ticked and listed in the monitor list: one whose item is in
// already, one whose item is still to come. Once the tree is whole both are still ticked, though the refill gives
// every vehicle the box it had when the refill began.
TEST_F(DevTreeLoginTest, VehiclesTickedWhileTheTreeRefillsStayTicked) {
    Login();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    m_main->show();
    QCoreApplication::processEvents();
    // The whole fleet offline, unticked and out of the monitor list but for the last vehicle in the tree: the refill
    // has boxes to give back.
    for (const auto& vehicle : *g_VehicleBaseMgr.ShareVehicleList())
        for (const DevicePtr& device : vehicle->CopyDevices()) device->SetOnline(0);
    ReloadTree();
    Pane()->SetItemCheck(Tree()->GetRootItem(), false, true);
    CMonitorList& monitor = events->Monitor();
    monitor.ClearMonitorList();
    HTREEITEM ticked = Tree()->GetRootItem();
    while (!CDevCtrlMgr::IsVehicleItem(Tree(), ticked) && Tree()->GetChildItem(ticked) != nullptr) {
        ticked = Tree()->GetChildItem(ticked);
        while (Tree()->GetNextSiblingItem(ticked) != nullptr) ticked = Tree()->GetNextSiblingItem(ticked);
    }
    ASSERT_TRUE(CDevCtrlMgr::IsVehicleItem(Tree(), ticked));
    const int tickedId = CDevCtrlMgr::ItemId(Tree(), ticked);
    Pane()->SetItemCheck(ticked, true, true);

    // A vehicle whose item is in already and one whose item is still to come.
    Pane()->ReloadTree();
    std::shared_ptr<CVehicleBase> early;
    ASSERT_TRUE(WaitFor([&] {
        const HTREEITEM company = Tree()->GetChildItem(Tree()->GetChildItem(Tree()->GetRootItem()));
        for (HTREEITEM item = Tree()->GetChildItem(company); item != nullptr && !early;
             item = Tree()->GetNextSiblingItem(item))
            if (CDevCtrlMgr::ItemId(Tree(), item) != tickedId) early = CDevCtrlMgr::VehicleOfItem(Tree(), item);
        return early != nullptr || !Pane()->IsTreeFilling();
    }));
    ASSERT_TRUE(Pane()->IsTreeFilling());
    std::shared_ptr<CVehicleBase> late;
    for (const auto& vehicle : *g_VehicleBaseMgr.ShareVehicleList())
        if (!late && g_DevCtrlMgr.FindVehicleItem(Tree(), vehicle->GetId()) == nullptr) late = vehicle;
    ASSERT_NE(late, nullptr);
    for (const auto& vehicle : {early, late})
        Pane()->ApplyVehicleStatus(
            CVehicleStatusUpdater::MakeOnlineRecord(*vehicle, true, modeltest::Packed(2026, 3, 14, 10)));
    ASSERT_TRUE(early->IsOnline() && late->IsOnline());
    EXPECT_TRUE(Tree()->IsItemChecked(g_DevCtrlMgr.FindVehicleItem(Tree(), early->GetId())));

    ASSERT_TRUE(WholeTree());
    EXPECT_TRUE(Tree()->IsItemChecked(g_DevCtrlMgr.FindVehicleItem(Tree(), tickedId)));
    for (const auto& vehicle : {early, late}) {
        EXPECT_TRUE(Tree()->IsItemChecked(g_DevCtrlMgr.FindVehicleItem(Tree(), vehicle->GetId())))
            << vehicle->GetIdno();
        bool listed = false;
        for (int row = 0; row < monitor.GetRowCount(); ++row)
            listed = listed || monitor.Row(row).vehicleId == vehicle->GetId();
        EXPECT_TRUE(listed) << vehicle->GetIdno();
    }
}

// A box clicked while the tree refills is clicked once the tree is whole even when another refill began meanwhile:
// the click is kept by the company it was on, not by the item the first refill made.
TEST_F(DevTreeLoginTest, ABoxClickedDuringARefillIsClickedAfterTheNextRefill) {
    Login();
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    m_main->show();
    QCoreApplication::processEvents();
    CMonitorList& monitor = events->Monitor();

    Pane()->ReloadTree();
    ASSERT_TRUE(Pane()->IsTreeFilling());
    // The first company under the top one.
    const HTREEITEM company = Tree()->GetChildItem(Tree()->GetChildItem(Tree()->GetRootItem()));
    ASSERT_TRUE(CDevCtrlMgr::IsGroupItem(Tree(), company));
    const int companyId = CDevCtrlMgr::ItemId(Tree(), company);
    ClickBox(company);
    Pane()->ReloadTree();
    ASSERT_TRUE(Pane()->IsTreeFilling());
    ASSERT_NE(g_DevCtrlMgr.FindGroupItem(Tree(), companyId), company);

    ASSERT_TRUE(WholeTree());
    const HTREEITEM clicked = g_DevCtrlMgr.FindGroupItem(Tree(), companyId);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(controls::CheckIndexOf(*Tree()->Model(), clicked), controls::kCheckChecked);
    std::set<int> vehicles;
    for (HTREEITEM vehicle = Tree()->GetChildItem(clicked); vehicle != nullptr;
         vehicle = Tree()->GetNextSiblingItem(vehicle)) {
        if (!CDevCtrlMgr::IsVehicleItem(Tree(), vehicle)) continue;
        vehicles.insert(CDevCtrlMgr::ItemId(Tree(), vehicle));
        ASSERT_TRUE(Tree()->IsItemChecked(vehicle)) << Tree()->GetItemText(vehicle).toStdString();
    }
    ASSERT_FALSE(vehicles.empty());
    // The monitor list follows the click.
    EXPECT_TRUE(WaitFor([&] {
        std::set<int> listed;
        for (int row = 0; row < monitor.GetRowCount(); ++row) listed.insert(monitor.Row(row).vehicleId);
        return std::includes(listed.begin(), listed.end(), vehicles.begin(), vehicles.end());
    }));
}
