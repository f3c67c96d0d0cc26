// The device tree's context menu by item kind, its commands, the device controls confirmed in the password
// prompt and sent through the network library to platsim on loopback, and the JT/T 808 menu and roll call.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "command/DlgSendCtrlSet.h"
#include "common/External.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeHost.h"
#include "devtree/info/DlgAllDevInfo.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "model/DevGroup.h"
#include "model/LineMarkers.h"
#include "model/LineService.h"
#include "model/LineStore.h"
#include "model/ModelRecords.h"
#include "model/QueryRecordStore.h"
#include "model/RecordStore.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "platform/ui/DlgItem.h"
#include "rigmora_808/rigmora_808.h"
#include "WaitUntil.h"

using namespace shelltest;

namespace {

constexpr uint32_t kOilAndPower = 0x7F;  // feature bits 0-6
// MD5 of "demo" in upper-case hex: what leaves the client instead of the password.
constexpr char kDemoDigest[] = "FE01CE2A7FBAC8FAFAED7C982A04E229";

// The first four are vehicle ids, the last is a group id. Device ids are ten times the vehicle's,
// plus 1 for a second device, so a mix-up of the two shows in the results.
enum : int32_t { kBus = 42, kTerminal = 43, kOffline808 = 44, kTwoDevices = 45, kGroup = 7 };

// Answers the next password prompt: types the password and presses OK, or presses Cancel for an empty one.
// Returns the prompt's caption through *caption when given.
void AnswerPrompt(const QString& password, QString* caption = nullptr) {
    // The prompt runs its own modal loop inside the command, so its answer has to be queued before
    // the command starts. The timer looks every 5 ms until the prompt is the active modal widget.
    // If the command opens no prompt, the timer goes on waiting and answers a later one.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, password, caption] {
        auto* prompt = qobject_cast<CDlgSendCtrlSet*>(QApplication::activeModalWidget());
        if (prompt == nullptr) return;
        // The timer is stopped before the click, since the click can run further events in which
        // it would fire again.
        timer->stop();
        // This runs inside the timer's own signal, so the timer must not be deleted on the spot.
        timer->deleteLater();
        if (caption != nullptr) *caption = prompt->windowTitle();
        auto* edit = qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(prompt, CDlgSendCtrlSet::kIdPassword));
        if (password.isEmpty()) {
            QMetaObject::invokeMethod(platform::ui::GetDlgItem(prompt, IDCANCEL), "click");
            return;
        }
        edit->setText(password);
        QMetaObject::invokeMethod(platform::ui::GetDlgItem(prompt, IDOK), "click");
    });
    timer->start(5);
}

// A group takes its id and name from a raw record, so the record is filled first and then handed
// over.
std::shared_ptr<CDevGroup> MakeGroup(int32_t id, const char* name) {
    model::DevListGroup record;
    record.SetI32(model::grp::kId, id);
    record.SetText(model::grp::kName, model::grp::kNameSize, name);
    auto group = std::make_shared<CDevGroup>();
    group->SetInfo(record);
    return group;
}

// Gives each test a device pane over four vehicles and one group: a video device, a JT/T 808
// terminal, the same kind offline, and a vehicle with both devices. The pane is filled from global
// managers, so SetUp clears and refills them before the pane is made. Message tips are collected
// in m_tips and answered with OK, so no box blocks a test.
class DevTreeMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        // The server version is global, and TearDown sets it back to 0.
        g_SvrVersion.Set(2);
        m_config.WriteInt("CONFIG", "DRAGMAINSTREAM", 0);
        VehicleMap vehicles;
        const auto add = [&vehicles](int32_t id, const std::string& idno, const DeviceList& devices) {
            vehicles[idno] = MakeVehicle(id, idno, 4, devices, idno);
        };
        add(kBus, "BUS-42", {MakeDevice({.id = 420, .idno = "D420", .channels = "1,2,3,4", .features = kOilAndPower})});
        add(kTerminal, "808-43", {MakeDevice({.id = 430, .idno = "T430", .channels = "1,2", .kind = 6})});
        add(kOffline808, "808-44",
            {MakeDevice({.id = 440, .idno = "T440", .channels = "1", .online = false, .kind = 6})});
        // The second device is not the main one and has no channels, so the vehicle's channels
        // come from D450 alone.
        add(kTwoDevices, "BOTH-45",
            {MakeDevice({.id = 450, .idno = "D450", .channels = "1,2", .features = kOilAndPower}),
             MakeDevice({.id = 451, .idno = "T451", .channels = "", .kind = 6, .main = false})});
        // Vehicles of an earlier test would otherwise be merged with these.
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {{kGroup, MakeGroup(kGroup, "Depot")}});
        m_pane = std::make_unique<CDlgPaneDev>(nullptr);
        m_pane->ReloadTree();
        // Items are looked up by id straight after this, so the tree has to be complete first.
        ASSERT_TRUE(WaitTreeWhole(Tree()));
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        controls::SetMsgTipHook({});
        // The pane goes before the vehicles it shows.
        m_pane.reset();
        g_VehicleBaseMgr.Clear();
        g_SvrVersion.Set(0);
    }

    CDGTreeCtrl* Tree() const { return m_pane->GetTree(); }
    // Channel -1 selects the vehicle itself, any other value the child at that index: for 2 the
    // loop takes two steps from the first child to the third. A failed ASSERT leaves just this
    // helper, and the test runs on with the old selection.
    void SelectVehicle(int id, int channel = -1) {
        HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(Tree(), id);
        ASSERT_NE(item, nullptr) << id;
        if (channel >= 0) {
            item = Tree()->GetChildItem(item);
            for (int c = 0; c < channel && item != nullptr; ++c) item = Tree()->GetNextSiblingItem(item);
            ASSERT_NE(item, nullptr) << channel;
        }
        Tree()->SelectItem(item);
    }
    // Builds the menu for the current selection without showing it and returns the command ids.
    // The count is BuildContextMenu's own result, kept apart so that a test can check both.
    std::vector<int> Menu(int* count = nullptr) {
        QMenu menu;
        const int n = m_pane->BuildContextMenu(&menu);
        if (count != nullptr) *count = n;
        return MenuIds(&menu);
    }
    static bool Holds(const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    ScopedServices m_services;
    ScopedFolders m_folders;
    ScopedConfig m_config;
    std::unique_ptr<CDlgPaneDev> m_pane;
    QStringList m_tips;
};

}  // namespace

TEST_F(DevTreeMenuTest, MenusByItemKind) {
    // Vehicle: record all, the device's upgrade, control (oil, power), restart and maintenance entries.
    SelectVehicle(kBus);
    std::vector<int> ids = Menu();
    for (int id : {32883, 32908, 32894, 32895, 32896, 32897, 32899, 32900, 33007, 33027, 32915})
        EXPECT_TRUE(Holds(ids, id)) << id;
    // 33109 is the roll call of the 808 menu, which a video device does not get.
    EXPECT_FALSE(Holds(ids, 33109));

    // A JT/T 808 terminal alone: its 808 menu in its fixed order, after the record entry.
    SelectVehicle(kTerminal);
    // The whole list is compared, so a new, missing or moved entry fails here, unlike in the
    // checks with Holds.
    EXPECT_EQ(Menu(),
              (std::vector<int>{32883, 33109, 33044, 33055, 33048, 33056, 33049, 33057, 33050, 33060, 33064, 33065,
                                33067, 33122, 33079, 33080, 33081, 33082, 33083, 33084, 33085, 33087, 33098, 33099,
                                33096, 33097, 33095, 33100, 33101, 33103, 33105, 33159, 33111, 33094, 33113}));
    // An offline one: none of the 808 entries.
    SelectVehicle(kOffline808);
    ids = Menu();
    EXPECT_FALSE(Holds(ids, 33109));
    EXPECT_FALSE(Holds(ids, 33044));

    // Two devices: the video device's entries and the 808 entries in sub-menus of their own.
    SelectVehicle(kTwoDevices);
    QMenu menu;
    ASSERT_GT(m_pane->BuildContextMenu(&menu), 0);
    const std::string text = MenuText(&menu);
    // In this text a sub-menu's caption is followed by a bracket with its entries, so 33109 has to
    // be the first entry of the 808 sub-menu.
    EXPECT_NE(text.find(English(82999).toStdString() + "("), std::string::npos) << text;
    EXPECT_NE(text.find(English(83000).toStdString() + "(33109"), std::string::npos) << text;

    // Channel: the streams, voice, the record entry and motion detection; a channel of an offline device has
    // no menu.
    SelectVehicle(kBus, 2);
    ids = Menu();
    for (int id : {33116, 33117, 32880, 32935}) EXPECT_TRUE(Holds(ids, id)) << id;
    SelectVehicle(kOffline808, 0);
    // Starts at -1 so that the 0 can come from the call alone.
    int count = -1;
    EXPECT_TRUE(Menu(&count).empty());
    EXPECT_EQ(count, 0);

    // The root offers the list of all devices.
    Tree()->SelectItem(Tree()->GetRootItem());
    ids = Menu();
    // back() on an empty vector is undefined, so the test stops here if there is no entry.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), 33139);

    // The skin's set-up page (bit 18, page 6) has no menus.
    ScopedClientBits bits({1u << 18, 0});
    // The page is global state, so it is noted here and put back at the end.
    const int page = g_LayoutMgr.GetPage();
    const int index = g_LayoutMgr.GetPageIndex();
    g_LayoutMgr.SetPage(6, 0);
    SelectVehicle(kBus);
    EXPECT_TRUE(Menu().empty());
    g_LayoutMgr.SetPage(page, index);
}

TEST_F(DevTreeMenuTest, RecordCommandsAndTheRecordFolder) {
    SelectVehicle(kBus, 1);
    EXPECT_TRUE(m_pane->OnMenuCommand(32880));
    ASSERT_EQ(Log().started.size(), 1u);
    // The tuple holds the vehicle id, the channel and a 0. The cast is there because make_tuple
    // would otherwise deduce the enum type.
    EXPECT_EQ(Log().started[0], std::make_tuple(int(kBus), 1, 0));

    // 64 recordings run: the 65th is refused with the limit.
    Log().nRecordings = 64;
    SelectVehicle(kBus);
    m_pane->OnMenuCommand(32883);
    // Still the one recording from the channel command above.
    EXPECT_EQ(Log().started.size(), 1u);
    ASSERT_EQ(m_tips.size(), 1);
    EXPECT_TRUE(m_tips[0].contains(QStringLiteral("64"))) << m_tips[0].toStdString();

    // The folder of a running recording opens through the desktop, never a command line.
    QStringList opened;
    shell::SetExternalRecorder([&opened](const QString& what) { opened << what; });
    m_services.Recorder().fileName = [](const LocalRecordKey& key) {
        // The blank and the semicolon in the folder name would break a shell command apart. The
        // whole path up to the last slash has to arrive as one piece.
        return key.vehicleId == kBus && key.channel == 1 ? QStringLiteral("/tmp/records/bus 42; rm -rf/ch2.mp4")
                                                         : QString();
    };
    m_services.Apply();
    SelectVehicle(kBus, 1);
    EXPECT_TRUE(Holds(Menu(), 32901));
    m_pane->OnMenuCommand(32901);
    // The recorder refers to a local list, so it is taken out as soon as the check is over.
    shell::SetExternalRecorder({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("folder /tmp/records/bus 42; rm -rf")});

    // Windows of later modules get exactly their call.
    std::vector<std::pair<int, int>> paramConfigs;
    // Replaces the host's window calls for the rest of this test.
    ScopedHost<DevTreeHost, &GetDevTreeHost, &SetDevTreeHost> host([&](DevTreeHost& h) {
        h.openParamConfig = [&](int deviceId, int encodingFlag) { paramConfigs.emplace_back(deviceId, encodingFlag); };
    });
    SelectVehicle(kBus);
    m_pane->OnMenuCommand(32915);
    Tree()->SelectItem(Tree()->GetRootItem());
    m_pane->OnMenuCommand(33139);
    // The call carries the device id 420, not the vehicle id 42. The root's command adds no second
    // call.
    EXPECT_EQ(paramConfigs, (std::vector<std::pair<int, int>>{{420, 0}}));
    // The root's all-devices entry opens the list itself.
    auto* list = m_pane->findChild<CDlgAllDevInfo*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GT(list->List()->GetItemCount(), 0);
    list->close();
}

TEST_F(DevTreeMenuTest, OpeningChannelVideoNeedsThePreviewPrivilege) {
    // The preview privilege is not among those listed here, so the call ends in a tip.
    ScopedPrivileges only({627});
    m_pane->OpenChannelVideo(kBus, 0, 1);
    ASSERT_EQ(m_tips.size(), 1);
    EXPECT_EQ(m_tips[0], English(35104));
}

TEST_F(DevTreeMenuTest, The808WindowsAndTheRollCall) {
    std::vector<std::pair<int, int>> windows;
    ScopedHost<DevTreeHost, &GetDevTreeHost, &SetDevTreeHost> host([&](DevTreeHost& h) {
        h.open808Window = [&](int kind, int vehicleId) { windows.emplace_back(kind, vehicleId); };
    });
    SelectVehicle(kTerminal);
    m_pane->OnMenuCommand(33099);
    m_pane->OnMenuCommand(33098);
    m_pane->OnMenuCommand(33097);
    // Each command maps to a window kind of its own, 33099 to 24, 33098 to 25 and 33097 to 26. The
    // second number is the vehicle id 43, not the device id 430.
    EXPECT_EQ(windows, (std::vector<std::pair<int, int>>{{24, 43}, {25, 43}, {26, 43}}));

    // Calls logged earlier would otherwise be searched too.
    RIGMORA808_ClearCallLog();
    m_pane->OnMenuCommand(33109);
    std::string log(512, '\0');
    // The string is cut to the length reported, at most 511, which leaves out the last byte of the
    // 512-byte buffer.
    log.resize(static_cast<size_t>(std::min(RIGMORA808_GetCallLog(log.data(), 512), 511)));
    // The two lines have to follow each other directly, and the call names the device number T430
    // rather than the vehicle number 808-43.
    const size_t msg = log.find("\nmsg 0x3401 1 1\ncall T430\n");
    EXPECT_EQ(log.rfind("lang ", 0), 0u) << log;
    EXPECT_NE(msg, std::string::npos) << log;
}

// The bus-line build: a group stands for a line (the group's record names a task, whose line record names the
// line). Its entry draws the line on the map in green, then shows the drawn line; a line whose stations never
// came is refused with a message.
TEST_F(DevTreeMenuTest, TheGroupsEntryDrawsItsBusLineAndThenShowsIt) {
    // Bit 15 selects the bus-line build and has to be set before the menus are made.
    ScopedClientBits busLines({1u << 15, 0});
    model::LineServiceCalls service;
    service.open = [](int* handle) {
        *handle = 1;
        return 0;
    };
    service.close = [](int) { return 0; };
    // Links two of the calls: nameLine stores the name and setStationCallback reads it. Being
    // static, it is reached by both without a capture.
    static std::string named;
    service.nameLine = [](int, const char* name) {
        named = name;
        return 0;
    };
    // Stations for the line of group 7 only.
    service.setStationCallback = [](int, void* user, CPluginHttpEntity::LineGPSInfoCB callback) {
        // One record of zeros is enough, as the test needs a station to exist and does not look at
        // its contents.
        std::vector<uint8_t> station(model::kStationRecordSize, 0);
        if (named == "L7-1") callback(station.data(), user);
        return 0;
    };
    service.setLineMessageCallback = [](int, void*, CPluginHttpEntity::GetLineMsgCB) { return 0; };
    model::SetLineServiceCalls(service);
    std::vector<std::string> markers;
    model::LineMarkerCalls calls;
    // The key 41 goes back to the caller, and the update and select calls below must carry it.
    calls.insert = [&markers](HWND, int32_t* key) {
        markers.push_back("insert");
        *key = 41;
        return 0;
    };
    // Of the many arguments, just the key and the colour are noted.
    calls.update = [&markers](HWND, int32_t key, int, const QString&, const QString&, const QString&, int,
                              const QString& colour, const QString&, const QString&) {
        markers.push_back("update " + std::to_string(key) + " " + colour.toStdString());
        return 0;
    };
    calls.select = [&markers](HWND, int32_t key) {
        markers.push_back("select " + std::to_string(key));
        return 0;
    };
    model::SetLineMarkerCalls(calls);
    std::vector<model::QueryRecord> tasks;
    // Both groups get a line, but just group 7's line gets a station. Group 8 is the line whose
    // stations never come.
    for (const int32_t group : {int32_t{kGroup}, int32_t{kGroup + 1}}) {
        model::VariantRecord record{};
        record.SetI32(model::VariantRecord::kId, group);
        record.SetText(model::VariantRecord::kName, 40, "task-" + std::to_string(group));
        // First link of the chain from group to line: the record with the group's id carries the
        // name "task-7". The task of that name holds the line's two texts, "L7" and "1", which the
        // service sees joined as "L7-1".
        g_RecordStore.Update(record);
        model::QueryRecord task{};
        model::WriteText(task, model::query::kName, 32, "task-" + std::to_string(group));
        model::WriteText(task, 640 + model::kLineFirstText, 64, "L" + std::to_string(group));
        model::WriteText(task, 640 + model::kLineSecondText, 64, "1");
        tasks.push_back(task);
        // The line record starts 640 bytes into the task, which is why the texts above are written
        // at 640 plus their own offset.
        g_LineStore.UpdateLine(std::span<const uint8_t>(task).subspan(640));
        // Loading has to be finished before the line is shown, or the result would depend on
        // timing.
        g_LineStore.FindLine("L" + std::to_string(group), "1")->WaitLoaded();
    }
    g_QueryRecordStore.Fill(tasks);
    // Gives the entry's text only if the menu has exactly one entry and it is 33140. Anything else
    // gives an empty string, which fails the comparison.
    const auto entryText = [this] {
        Tree()->SelectItem(g_DevCtrlMgr.FindGroupItem(Tree(), kGroup));
        QMenu menu;
        m_pane->BuildContextMenu(&menu);
        const QList<QAction*> actions = menu.actions();
        return actions.size() == 1 && actions[0]->data().toInt() == 33140 ? actions[0]->text() : QString();
    };
    // Any value that is not null will do, as the marker calls above do not look at the window.
    const HWND map = reinterpret_cast<HWND>(uintptr_t{0x1000});

    EXPECT_EQ(entryText(), English(40063));
    m_pane->ShowGroupLine(kGroup, map);
    // The first call creates the marker, fills it in green under the key it was given and then
    // selects it.
    EXPECT_EQ(markers, (std::vector<std::string>{"insert", "update 41 008000", "select 41"}));
    EXPECT_EQ(entryText(), English(40064));
    m_pane->ShowGroupLine(kGroup, map);
    EXPECT_EQ(markers.back(), "select 41");
    // Three calls from the first time and one select now: a line already drawn is not drawn again.
    EXPECT_EQ(markers.size(), 4u);
    EXPECT_TRUE(m_tips.isEmpty());

    m_pane->ShowGroupLine(kGroup + 1, map);
    EXPECT_EQ(m_tips, QStringList{English(40065)});
    // The refusal comes before any marker call.
    EXPECT_EQ(markers.size(), 4u);
    m_pane->ShowGroupLine(99, map);  // no line
    // A group without a line is passed over without a tip, so the count stays at 1.
    EXPECT_EQ(m_tips.size(), 1);

    // The stores are global and outlive the test. The marker calls refer to the local vector and
    // have to be removed before it goes.
    g_LineStore.Clear();
    g_QueryRecordStore.Clear();
    g_RecordStore.Remove(kGroup);
    g_RecordStore.Remove(kGroup + 1);
    model::SetLineMarkerCalls({});
    model::SetLineServiceCalls({});
}

// Part one checks the caption for code, parameter and vehicle. Code 14 shows its parameter counted
// from 1, so 0 reads " 1" and 1 reads " 2", while for code 13 the parameter picks the text. A
// vehicle that is not found, such as 77 or -1, adds no name, and code 11 has no text of its own,
// so the name stands alone.
TEST(DlgSendCtrlSetTest, CaptionsMaskAndEmptyPassword) {
    PrepareEnvironment();
    g_VehicleBaseMgr.Clear();
    VehicleMap vehicles{{"BUS-9", MakeVehicle(9, "BUS-9", 1, {MakeDevice({.id = 90, .idno = "D90"})}, "Bus 9")}};
    g_VehicleBaseMgr.Merge(vehicles, {});
    const struct {
        int code, parameter, vehicle;
        QString caption;
    } cases[] = {
        {1, 0, 9, English(16070) + QStringLiteral("-Bus 9")},
        {14, 0, 9, English(64108) + QStringLiteral(" 1-Bus 9")},
        {14, 1, -1, English(64108) + QStringLiteral(" 2")},
        {13, 0, 77, English(64105)},
        {13, 1, 77, English(64104)},
        {11, 0, 9, QStringLiteral("-Bus 9")},
        {18, 0, 9, English(20036) + QStringLiteral("-Bus 9")},
    };
    for (const auto& c : cases) {
        CDlgSendCtrlSet prompt;
        prompt.SetCommand(c.code, c.parameter);
        prompt.SetVehicleId(c.vehicle);
        EXPECT_EQ(prompt.Caption(), c.caption) << c.code << ' ' << c.parameter;
    }

    QStringList tips;
    controls::SetMsgTipHook([&tips](int, const QString& text) {
        tips << text;
        return IDOK;
    });
    CDlgSendCtrlSet prompt;
    prompt.SetCommand(1, 0);
    // Created without its modal loop, so the test can press the buttons itself and read the result
    // after each.
    prompt.Create();
    auto* edit = qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(&prompt, CDlgSendCtrlSet::kIdPassword));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 128);
    // An empty password is refused and the prompt stays.
    QMetaObject::invokeMethod(platform::ui::GetDlgItem(&prompt, IDOK), "click");
    EXPECT_EQ(tips, QStringList{English(39733)});
    // 0 means that the prompt has not ended.
    EXPECT_EQ(prompt.result(), 0);
    // A password is handed over once; the edit and the prompt keep nothing.
    edit->setText(QStringLiteral("secret"));
    QMetaObject::invokeMethod(platform::ui::GetDlgItem(&prompt, IDOK), "click");
    EXPECT_EQ(prompt.result(), IDOK);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(prompt.TakePassword(), QStringLiteral("secret"));
    // The first call emptied the stored password.
    EXPECT_TRUE(prompt.TakePassword().isEmpty());
    controls::SetMsgTipHook({});
    g_VehicleBaseMgr.Clear();
}

// The controls reach platsim's user server with their values and the digest of the password.
class DevTreeControlTest : public DevTreeMenuTest {
protected:
    // Code 0 is the successful login. The flag is atomic, so the callback may come from another
    // thread than the one that waits.
    static void LoginProc(int code, void* user) {
        if (code == 0) static_cast<std::atomic<bool>*>(user)->store(true);
    }
    void SetUp() override {
        DevTreeMenuTest::SetUp();
        ASSERT_TRUE(m_sim.Start({}));
        LINKARA_Initialize(0);
        ASSERT_EQ(LINKARA_MCStartWork(), 0);
        // Registered before the login starts, so that the result cannot be missed.
        LINKARA_RegLoginMsg(&m_loggedIn, &LoginProc);
        ASSERT_EQ(LINKARA_LoginDirSvr("127.0.0.1", m_sim.Directory().DirPort(), "", "demo", "demo", 1), 0);
        testsupport::WaitUntil([this] { return m_loggedIn.load(); });
        // The wait also ends when its time is up, so the flag itself decides.
        ASSERT_TRUE(m_loggedIn);
    }
    // Taken down from the client to the server: the library logs out and stops first, then
    // platsim, and the pane and vehicles go last.
    void TearDown() override {
        LINKARA_MCStopWork();
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_UnInitialize();
        m_sim.Stop();
        DevTreeMenuTest::TearDown();
    }
    // The controls platsim received once it holds count of them.
    std::vector<std::string> Received(size_t count) {
        std::vector<platsim::CCommandResponder::DeviceControl> controls;
        // Waits for at least count controls but returns all that arrived, so a surplus one shows
        // up in the comparison. If too few come, the shorter list fails it.
        testsupport::WaitUntil([&] { return (controls = m_sim.Commands().Controls()).size() >= count; });
        std::vector<std::string> out;
        char value[16];
        for (const auto& c : controls) {
            std::snprintf(value, sizeof value, "%08X", c.value);
            // One line per control: device number, value as eight hex digits, user and digest. The
            // expected digest is replaced by the word "digest", while another one would appear as
            // it is. A user name would stand right before it, so the expected lines also show that
            // the user is empty.
            out.push_back(c.devIdno + ' ' + value + ' ' + c.user + (c.digest == kDemoDigest ? "digest" : c.digest));
        }
        return out;
    }
    void Run(int vehicle, int channel, int command, const QString& password, QString* caption = nullptr) {
        SelectVehicle(vehicle, channel);
        // The answer is queued first because the command does not return while its prompt is open.
        AnswerPrompt(password, caption);
        EXPECT_TRUE(m_pane->OnMenuCommand(command));
    }

    platsim::CPlatSim m_sim;
    std::atomic<bool> m_loggedIn{false};
};

TEST_F(DevTreeControlTest, ControlValuesReachPlatsimWithThePasswordDigest) {
    QString caption;
    Run(kBus, -1, 32894, QStringLiteral("demo"), &caption);
    EXPECT_EQ(caption, English(16070) + QStringLiteral("-BUS-42"));
    Run(kBus, 2, 32996, QStringLiteral("demo"));   // device recording on channel 2
    Run(kBus, -1, 32996, QStringLiteral("demo"));  // on every channel
    Run(kBus, -1, 33006, QStringLiteral("demo"));  // format disk 2
    Run(kBus, -1, 33005, QStringLiteral("demo"));  // format disk 1
    // The two-device vehicle's control goes to its video device.
    Run(kTwoDevices, -1, 33000, QStringLiteral("demo"));
    // The low half of a value is the command code and the high half its parameter. 0x00020009 is
    // code 9 with channel 2, and 0x0001000E is code 14 with parameter 1 for disk 2, since disks
    // count from 0. For all channels the parameter is 0x62.
    EXPECT_EQ(Received(6),
              (std::vector<std::string>{"D420 00000001 digest", "D420 00020009 digest", "D420 00620009 digest",
                                        "D420 0001000E digest", "D420 0000000E digest", "D450 0001000D digest"}));

    // Cancelled clear alarm: nothing sent, the last code is still clear alarm. A terminal alone gets nothing.
    Run(kBus, -1, 33027, QString());
    // The code is noted even though the prompt was cancelled.
    EXPECT_TRUE(m_pane->LastCtrlWasClearAlarm());
    Run(kTerminal, -1, 32894, QStringLiteral("demo"));
    // The terminal's command is noted as code 1 although nothing is sent for it.
    EXPECT_EQ(m_pane->GetLastCtrlCode(), 1);
    // The event pane's clear alarm leaves the last code alone.
    const auto bus = g_VehicleBaseMgr.FindVehicleById(kBus);
    AnswerPrompt(QStringLiteral("demo"));
    m_pane->ClearAlarmWithPassword(bus.get());
    EXPECT_EQ(m_pane->GetLastCtrlCode(), 1);
    const std::vector<std::string> all = Received(7);
    // Six from before and the one clear alarm. A control sent by the cancelled prompt or for the
    // terminal would make it more.
    ASSERT_EQ(all.size(), 7u);
    // 0x12 is 18, the clear alarm code.
    EXPECT_EQ(all.back(), "D420 00000012 digest");
}

// The prompt's buttons: centred in a row by default (and for bit 18), right-aligned 60 from the side and 10
// above the bottom with bit 12.
TEST(DlgSendCtrlSetTest, ButtonRowOfTheBuildVariants) {
    PrepareEnvironment();
    const struct {
        const char* name;
        ClientVersionBits bits;
        bool right;
    } cases[] = {{"default", {0, 0}, false}, {"bit 12", {1u << 12, 0}, true}, {"bit 18", {1u << 18, 0}, false}};
    for (const auto& c : cases) {
        // Set before the prompt is made, as its layout depends on the bits.
        ScopedClientBits bits(c.bits);
        CDlgSendCtrlSet prompt;
        prompt.SetCommand(2, 0);
        prompt.Create();
        const QRect ok = platform::ui::GetDlgItem(&prompt, IDOK)->geometry();
        const QRect cancel = platform::ui::GetDlgItem(&prompt, IDCANCEL)->geometry();
        EXPECT_EQ(ok.top(), cancel.top()) << c.name;
        EXPECT_LT(ok.right(), cancel.left()) << c.name;
        if (c.right) {
            // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the
            // edge.
            EXPECT_EQ(cancel.right() + 1, prompt.width() - 60) << c.name;
            EXPECT_EQ(cancel.bottom() + 1, prompt.height() - 10) << c.name;
            // Five free pixels lie between the two buttons.
            EXPECT_EQ(cancel.left() - ok.right() - 1, 5) << c.name;
        } else {
            // The row is centred when the space left of OK equals the space right of Cancel.
            EXPECT_EQ(ok.left(), prompt.width() - cancel.right() - 1) << c.name;
        }
    }
}
