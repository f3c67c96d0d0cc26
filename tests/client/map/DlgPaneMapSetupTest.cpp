// The map pane's set-up: the map window's creation from the configuration and the settings, waiting for
// offline map data, the toolbar per page and server offer, the map-type switch, and the marker callback's
// commands (area search record, resource panel, the default view saved to platsim).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include <atomic>
#include <chrono>
#include <mutex>

#include "MapCallsRecorder.h"
#include "CommaDecimals.h"
#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "controls/ControlsEnv.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "linkara/linkara.h"
#include "map/DlgPaneMap.h"
#include "map/MapMessages.h"
#include "model/UserMapConfig.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/SvrConfig.h"
#include "WaitUntil.h"

using namespace shelltest;

namespace {

// Longitude and latitude are whole millionths of a degree, so 114500000 reaches the map as
// 114.500000; the zoom is a plain number at offset 12.
void SetConfig(int32_t longitude, int32_t latitude, int32_t zoom) {
    model::UserMapConfigRecord record;
    record.SetI32(model::UserMapConfigRecord::kCenterLongitude, longitude);
    record.SetI32(model::UserMapConfigRecord::kCenterLatitude, latitude);
    record.SetI32(12, zoom);
    g_UserMapConfig.Set(true, &record);
}

class MapSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        // The answer is read at the time of each prompt, so a test can switch between OK and
        // Cancel by setting m_nTipAnswer.
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return m_nTipAnswer;
        });
    }
    // The hook holds a pointer to this fixture and must not outlive it. The configuration, page
    // and server offer are globals shared with other tests, so they are put back here; tests that
    // change the map type or UI style reset those themselves.
    void TearDown() override {
        controls::SetMsgTipHook({});
        g_UserMapConfig.Set(false, nullptr);
        g_LayoutMgr.SetPage(m_nSavedPage, 0);
        g_SvrConfig.Set(0xFFFFFFFFu);
    }
    // The file is closed when the helper returns, so its text is on disk before a pane reads it. A
    // failed open ends only this helper, not the calling test.
    void WriteProgramFile(const char* name, const QByteArray& text) {
        QFile file(m_config.Folder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    ScopedConfig m_config;
    CMapCallsRecorder m_map;
    QStringList m_tips;
    int m_nTipAnswer = IDOK;
    // Read while the fixture is being built, before a test can change the page.
    int m_nSavedPage = g_LayoutMgr.GetPage();
};

// Each case compares the whole initMap call. Without MapType.ini the types are 0,1,3; with it each
// listed value is followed by a comma, hence "0,3,". A longitude of 0 leaves both centre texts
// empty, even though the latitude is set.
TEST_F(MapSetupTest, InitMapTakesCentreZoomSkinAutoAddressAndTypes) {
    struct Case {
        const char* name;
        int32_t longitude;
        int uiStyle;
        int paneKind;
        int autoAddress;
        const char* mapTypes;  // MapType.ini, none when null
        const char* expected;
    } cases[] = {
        {"no file", 114500000, 1, CDlgPaneMap::kPaneMain, 0, nullptr,
         "initMap 0 12 [114.500000] [22.500000] 0 default 0 [0,1,3]"},
        {"blue, listed types", 114500000, 2, CDlgPaneMap::kPaneMain, 1,
         "[CONFIG]\nCOUNT=2\n[MAP_0]\nVALUE=0\n[MAP_1]\nVALUE=3\n",
         "initMap 0 12 [114.500000] [22.500000] 0 blue 1 [0,3,]"},
        {"no centre yet, replay", 0, 1, CDlgPaneMap::kPaneReplay, 0, nullptr, "initMap 0 12 [] [] 0 default 1 [0,1,3]"},
    };
    for (const Case& c : cases) {
        // A file written by an earlier case would otherwise decide the types of the next one.
        QFile::remove(m_config.Folder() + "/MapType.ini");
        if (c.mapTypes != nullptr) WriteProgramFile("MapType.ini", c.mapTypes);
        g_ConfigLumivoINI.SetUIStyle(c.uiStyle);
        m_config.WriteInt("CONFIG", "MAP_AUTO_ADDRESS", c.autoAddress);
        SetConfig(c.longitude, 22500000, 12);
        m_map.Take();
        CDlgPaneMap pane(nullptr, c.paneKind);
        ASSERT_TRUE(pane.InitMap()) << c.name;
        // Joining all initMap calls makes a missing or a repeated call fail the same comparison.
        EXPECT_EQ(m_map.Named("initMap").join("|").toStdString(), c.expected) << c.name;
        EXPECT_EQ(pane.MapHandle(), m_map.map) << c.name;
        EXPECT_NE(m_map.clickMenu, nullptr) << c.name;
        EXPECT_NE(m_map.marker, nullptr) << c.name;
    }
    g_ConfigLumivoINI.SetUIStyle(1);
}

// The timer handler is called directly, so nothing depends on real time. While nInstallMapInfo is
// 1, two ticks give one prompt, no map and a timer that keeps running. Once it is 0, the next tick
// creates the map and the config timer gives way to the loaded timer.
TEST_F(MapSetupTest, TypeOneWithoutDataPromptsOnceRetriesAndCreatesTheMapOnceInstalled) {
    g_ConfigLumivoINI.SetMapType(1);
    CDlgPaneMap pane(nullptr, CDlgPaneMap::kPaneMain);
    auto* target = platform::ui::MessageTargetOf(&pane);
    SetConfig(114500000, 22500000, 12);
    pane.StartMap();
    ASSERT_TRUE(target->HasTimer(CDlgPaneMap::kTimerConfig));
    m_map.nInstallMapInfo = 1;
    m_nTipAnswer = IDCANCEL;
    pane.OnTimer(CDlgPaneMap::kTimerConfig);
    pane.OnTimer(CDlgPaneMap::kTimerConfig);
    EXPECT_EQ(m_tips, QStringList({English(27080)}));
    EXPECT_TRUE(m_map.Named("initMap").isEmpty());
    EXPECT_TRUE(target->HasTimer(CDlgPaneMap::kTimerConfig));

    m_map.nInstallMapInfo = 0;
    pane.OnTimer(CDlgPaneMap::kTimerConfig);
    EXPECT_EQ(m_map.Named("initMap").size(), 1);
    EXPECT_FALSE(target->HasTimer(CDlgPaneMap::kTimerConfig));
    EXPECT_TRUE(target->HasTimer(CDlgPaneMap::kTimerLoaded));
    g_ConfigLumivoINI.SetMapType(0);
}

TEST_F(MapSetupTest, ToolbarPerPageAndServerOffer) {
    SetConfig(114500000, 22500000, 12);
    CDlgPaneMap pane(nullptr, CDlgPaneMap::kPaneMain);
    ASSERT_TRUE(pane.InitMap());
    // Gives one digit per item in the order asked, and -1 for an item the toolbar was never told
    // about, so an item left unset cannot pass as hidden.
    const auto shown = [this](std::initializer_list<int> items) {
        std::string states;
        for (int item : items) states += std::to_string(m_map.toolbar.count(item) ? m_map.toolbar[item] : -1);
        return states;
    };
    g_LayoutMgr.SetPage(2, 0);
    pane.UpdateToolbar();
    EXPECT_EQ(shown({1, 9, 2, 3, 8, 5, 6, 10, 11, 18}), "0000000000");
    EXPECT_EQ(shown({7}), "1");

    // Emptied before each update, so the states read next come from that update alone.
    m_map.toolbar.clear();
    g_LayoutMgr.SetPage(1, 0);
    pane.UpdateToolbar();
    EXPECT_EQ(shown({5, 7, 6, 4, 1, 9, 2, 3, 10, 18, 8}), "11111111111");

    m_map.toolbar.clear();
    g_SvrConfig.Set(0u);  // no map objects on this server
    pane.UpdateToolbar();
    // With nothing offered, items 1, 9, 2, 3 and 10 go off while 4, 8 and 6 stay on, although the
    // page is the same as before.
    EXPECT_EQ(shown({1, 9, 2, 3, 10, 4, 8, 6}), "00000111");

    CDlgPaneMap replay(nullptr, CDlgPaneMap::kPaneReplay);
    ASSERT_TRUE(replay.InitMap());
    m_map.toolbar.clear();
    replay.UpdateToolbar();
    // The whole map is compared: a replay pane sets item 5 and touches no other.
    EXPECT_EQ(m_map.toolbar, (std::map<int, int>{{5, 1}}));
}

TEST_F(MapSetupTest, ChoosingTheCurrentTypeDoesNothingAnotherAsksAndStores) {
    g_ConfigLumivoINI.SetMapType(0);
    CDlgPaneMap pane(nullptr, CDlgPaneMap::kPaneMain);
    // Kind 8 carries the chosen type as text in its first argument. Type 0 is already current, so
    // no question may appear.
    pane.OnMapMarkerEvent(8, "0", nullptr, nullptr);
    EXPECT_TRUE(m_tips.isEmpty());

    m_nTipAnswer = IDCANCEL;
    // The operator is asked before anything is stored, so Cancel leaves type 0 in place.
    pane.SwitchMapType(3);
    EXPECT_EQ(m_tips, QStringList({English(39054)}));
    EXPECT_EQ(g_ConfigLumivoINI.GetMapType(), 0);

    m_nTipAnswer = IDOK;
    pane.OnMapMarkerEvent(8, "3", nullptr, nullptr);
    EXPECT_EQ(g_ConfigLumivoINI.GetMapType(), 3);
    g_ConfigLumivoINI.SetMapType(0);
}

TEST_F(MapSetupTest, AreaSearchFillsTheRecordAndTellsTheParentAsDoesTheResourcePanel) {
    QWidget parent;
    std::vector<UINT> received;
    auto* target = platform::ui::MessageTargetOf(&parent);
    for (UINT message : {mappane::WM_MAP_AREA_SEARCH, mappane::WM_MAP_TOGGLE_RESSEARCH}) {
        // The message is captured by value because the loop variable is gone by the time the
        // handler runs. The list is checked straight after the events with no event loop in
        // between, so the parent must be told within the call.
        target->SetHandler(message, [&received, message](WPARAM, LPARAM) {
            received.push_back(message);
            return 0;
        });
    }
    // A type other than 0 lets the check at offset 640 tell a stored type from a field left at
    // zero.
    g_ConfigLumivoINI.SetMapType(3);
    CDlgPaneMap pane(&parent, CDlgPaneMap::kPaneMain);
    pane.OnMapMarkerEvent(4, "114.1,114.2", "22.1,22.2", "FF0000");
    pane.OnMapMarkerEvent(11, nullptr, nullptr, nullptr);
    EXPECT_EQ(received, (std::vector<UINT>{mappane::WM_MAP_AREA_SEARCH, mappane::WM_MAP_TOGGLE_RESSEARCH}));
    const auto& record = pane.AreaSearchRecord();
    EXPECT_EQ(model::ReadI32(record, 8), 4);
    // The texts lie back to back: 256 bytes from 52, the next 256 from 308, then the colour at
    // 564.
    EXPECT_EQ(model::ReadText(record, 52, 256), "114.1,114.2");
    EXPECT_EQ(model::ReadText(record, 308, 256), "22.1,22.2");
    EXPECT_EQ(model::ReadText(record, 564, 10), "FF0000");
    EXPECT_EQ(model::ReadI16(record, 640), 3);
    g_ConfigLumivoINI.SetMapType(0);
}

// Kind 7 saves the view as the user's default: platsim receives the 144-byte configuration, and the answer
// is told to the operator.
TEST_F(MapSetupTest, SaveViewSendsTheConfigurationAndTellsTheResult) {
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    // The body builder may run on a thread other than the test's, so both sides take this lock
    // around the received bytes.
    std::mutex lock;
    std::vector<uint8_t> received;
    sim.Commands().SetBodyBuilder(6, 34, [&](std::span<const uint8_t> body) -> std::optional<std::vector<uint8_t>> {
        std::lock_guard guard(lock);
        // The span only views the simulator's data, so the bytes are copied for the comparison
        // later.
        received.assign(body.begin(), body.end());
        return std::nullopt;
    });
    std::atomic<bool> loggedIn{false};
    LINKARA_Initialize(0);
    ASSERT_EQ(LINKARA_MCStartWork(), 0);
    // Registered before the login starts, so its answer cannot be missed. The callback captures
    // nothing and reaches the flag through the user pointer.
    LINKARA_RegLoginMsg(&loggedIn, [](int code, void* user) {
        if (code == 0) static_cast<std::atomic<bool>*>(user)->store(true);
    });
    ASSERT_EQ(LINKARA_LoginDirSvr("127.0.0.1", sim.Directory().DirPort(), "", "demo", "demo", 1), 0);
    testsupport::WaitUntil([&] { return loggedIn.load(); });
    // The wait may also end by running out of time, so the flag itself decides whether the test
    // goes on.
    ASSERT_TRUE(loggedIn);

    {
        // The map writes its centre with a decimal point whatever the user's locale reads.
        testsupport::ScopedCommaDecimals comma;
        // If the comma locale did not take effect, reading "114.5" correctly would prove nothing.
        ASSERT_TRUE(comma.Active());
        CDlgPaneMap pane(nullptr, CDlgPaneMap::kPaneMain);
        pane.OnMapMarkerEvent(7, "114.5", "22.5", "12");
        testsupport::WaitUntil([&] {
            // The answer needs the Qt event loop to reach the pane, so events are processed while
            // waiting.
            QApplication::processEvents();
            return m_tips.contains(English(69432));
        });
        EXPECT_EQ(m_tips, QStringList({English(69433), English(69432)}));
        // The view becomes 114.5 × 1000000 = 114500000 at offset 4, 22500000 at 8 and zoom 12 at
        // 12; the other bytes must be zero.
        std::vector<uint8_t> expected(144, 0);
        model::WriteI32(expected, 4, 114500000);
        model::WriteI32(expected, 8, 22500000);
        model::WriteI32(expected, 12, 12);
        std::lock_guard guard(lock);
        ASSERT_GE(received.size(), 144u);
        // The configuration is the end of the body, so only the last 144 bytes are compared.
        EXPECT_EQ(std::vector<uint8_t>(received.end() - 144, received.end()), expected);
    }
    // The lock is released with the block above, before the shutdown. The callback is unregistered
    // while its flag still exists, and the simulator stops last so that it is still there for the
    // logout.
    LINKARA_MCStopWork();
    LINKARA_LogoutDirSvr();
    LINKARA_RegLoginMsg(nullptr, nullptr);
    LINKARA_UnInitialize();
    sim.Stop();
}

}  // namespace
