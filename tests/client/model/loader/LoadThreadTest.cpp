// The after-login loader driven as the login dialog drives it, against the simulated platform.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ModelTestSupport.h"
#include "SimLogin.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/LogWriter.h"
#include "model/DevBase.h"
#include "model/GpsConvert.h"
#include "model/LoadThread.h"
#include "model/LoadThreadLinkara.h"
#include "model/MapLibraryCartola.h"
#include "model/SvrVersion.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "platform/WindowHooks.h"
#include "MustReturn.h"
#include "TempDir.h"

namespace {

using namespace model;

HWND const kOwner = reinterpret_cast<HWND>(0x1001);
HWND const kPane = reinterpret_cast<HWND>(0x2002);

// The owner's message queue and the pane's received data.
struct Windows {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<WPARAM, LPARAM>> steps;
    int paneCalls = 0;
    int paneDevices = -1;
    int sends = 0;
    bool uiFree = true;

    static inline Windows* current = nullptr;

    // The pane's data is handed over with the registry, which the pane frees.
    static BOOL Post(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (window == kPane && message == WM_LOADER_DATA) {
            const std::unique_ptr<const CVMgrDevice> devices(reinterpret_cast<const CVMgrDevice*>(w));
            std::lock_guard<std::mutex> guard(current->lock);
            ++current->paneCalls;
            current->paneDevices = devices->GetDeviceCount();
            current->changed.notify_all();
            return TRUE;
        }
        if (window != kOwner || message != WM_LOGIN_LOADSTEP) return FALSE;
        std::lock_guard<std::mutex> guard(current->lock);
        current->steps.emplace_back(w, l);
        current->changed.notify_all();
        return TRUE;
    }
    // A message sent to a window waits for the UI thread (the test's), which answers only once it is free.
    static LRESULT Send(HWND, UINT, WPARAM, LPARAM) {
        std::unique_lock<std::mutex> guard(current->lock);
        ++current->sends;
        current->changed.notify_all();
        current->changed.wait_for(guard, std::chrono::seconds(60), [] { return current->uiFree; });
        return 0;
    }
    // The next step not yet taken; -1 after the wait bound.
    int Next(size_t& taken) {
        std::unique_lock<std::mutex> guard(lock);
        if (!changed.wait_for(guard, std::chrono::milliseconds(kSimWaitMs), [&] { return steps.size() > taken; }))
            return -1;
        return static_cast<int>(steps[taken++].first);
    }
};

class LoadThreadTest : public SimLoginTest {
protected:
    void SetUp() override {
        Windows::current = &m_windows;
        platform::WindowHooks hooks;
        hooks.post = &Windows::Post;
        hooks.send = &Windows::Send;
        platform::InstallWindowHooks(hooks);
        SetLoadThreadNetCalls(LinkaraLoadThreadNetCalls());
        SetMapLibraryCalls(CartolaMapLibraryCalls());
        m_model.Start();
        LoaderServices services;
        services.setServerConfig = [this](uint32_t word) { m_serverConfig = word; };
        services.deviceTreePane = [] { return kPane; };
        SetLoaderServices(services);
    }
    void TearDown() override {
        SetLoaderServices({});
        SetLoadThreadNetCalls({});
        SetMapLibraryCalls({});
        platform::InstallWindowHooks({});
        m_model.Stop();
        SimLoginTest::TearDown();
    }

    // Drives the loader as the login dialog does; returns every step posted, the dialog's own 0 included.
    std::vector<int> Drive(CLoadThread& loader, int reload, bool& mapTable) {
        std::vector<int> seen;
        size_t taken = 0;
        loader.SetWindow(kOwner);
        loader.SetMessage(WM_LOGIN_LOADSTEP);
        loader.StartAppInfoDownload();
        for (;;) {
            int step = m_windows.Next(taken);
            seen.push_back(step);
            switch (step) {
                case 3:
                    loader.StartUserInfoDownload();
                    break;
                case 12:
                    loader.StartDeviceDownload(reload);
                    break;
                case 4:
                    loader.PostShieldStep();
                    break;
                case 5:
                    mapTable = (m_serverConfig & 1u) && g_UserPrivilegeManger.HasPrivilege(611);
                    if (mapTable)
                        loader.StartMapTableDownload();
                    else
                        Windows::Post(kOwner, WM_LOGIN_LOADSTEP, 7, 0);
                    break;
                case 7:
                    if (loader.StartStatusDownload() == 0) Windows::Post(kOwner, WM_LOGIN_LOADSTEP, 0, 0);
                    if (m_stopAtStatus) return seen;
                    break;
                case 14:
                    Windows::Post(kOwner, WM_LOGIN_LOADSTEP, 0, 0);
                    break;
                case 0:
                case 2:
                case -1:
                    return seen;
                default:
                    break;
            }
        }
    }
    static std::vector<int> Expected(bool mapTable) {
        std::vector<int> steps = {1, 3, 1, 12, 1, 4, 5};
        if (mapTable) steps.push_back(1);
        for (int s : {7, 1, 14, 0}) steps.push_back(s);
        return steps;
    }
    // A user-information reply of every part with an unrestricted user.
    static std::vector<uint8_t> UnrestrictedUserInfo() {
        static constexpr size_t kSizes[6] = {4, 1028, 144, 552, 4, 28};
        std::vector<uint8_t> body = {0x3F, 0, 0, 0};
        for (size_t size : kSizes) body.resize(body.size() + size, 0);
        body[4] = 1;  // server configuration word: bit 0
        return body;
    }

    struct ModelState : modeltest::ModelTest {
        void Start() { SetUp(); }
        void Stop() { TearDown(); }
        void TestBody() override {}
    } m_model;
    Windows m_windows;
    uint32_t m_serverConfig = 0;
    bool m_stopAtStatus = false;  // Drive returns once the status download has started
};

TEST_F(LoadThreadTest, FirstLoadFillsTheRegistriesInTheDialogsOrder) {
    Begin(2);
    g_SvrVersion.Set(2);
    m_sim->UserData().SetReplyBody(6, 49, UnrestrictedUserInfo());
    CLoadThread loader;
    bool mapTable = false;
    std::vector<int> steps = Drive(loader, 0, mapTable);
    EXPECT_TRUE(mapTable);
    EXPECT_EQ(steps, Expected(mapTable));
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 3);
    EXPECT_EQ(g_VMgrDevice.GetDeviceCount(), 1);
    const auto device = g_VMgrDevice.FindDeviceByIdno("D1");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(m_windows.paneCalls, 0);
    // The status position is converted for the map, with the map type and language read at the start.
    const GpsRecord stored = device->GetStatus().Gps();
    GpsRecord expected = stored;
    expected.longitude = 113909000;  // what platsim sends for its first device, standing at its loop's start
    expected.latitude = 22530000;
    CGpsConvert::ConvertPositionFor(expected, g_ConfigLumivoINI.GetMapType(), g_LangMgr.GetCurLang());
    EXPECT_NE(expected.longitude, 113909000);
    EXPECT_EQ(stored.longitude, expected.longitude);
    EXPECT_EQ(stored.latitude, expected.latitude);
}

TEST_F(LoadThreadTest, OlderServerDerivesDevicesAndSkipsTheMapTableWithoutPrivilege) {
    Begin(1);
    g_SvrVersion.Set(1);
    CLoadThread loader;
    bool mapTable = true;
    std::vector<int> steps = Drive(loader, 0, mapTable);
    EXPECT_EQ(steps, Expected(mapTable));
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 3);
    EXPECT_EQ(g_VMgrDevice.GetDeviceCount(), 3);  // one per vehicle, named after it
    EXPECT_NE(g_VMgrDevice.FindDeviceByIdno("V2"), nullptr);
}

TEST_F(LoadThreadTest, ReloadPostsToThePaneAndLeavesTheRegistriesAlone) {
    Begin(2);
    g_SvrVersion.Set(2);
    CLoadThread loader;
    bool mapTable = false;
    std::vector<int> steps = Drive(loader, 1, mapTable);
    EXPECT_EQ(steps, Expected(mapTable));
    EXPECT_EQ(m_windows.paneCalls, 1);
    EXPECT_EQ(m_windows.paneDevices, 1);
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 0);
    EXPECT_EQ(g_VMgrDevice.GetDeviceCount(), 0);
    EXPECT_EQ(loader.Fleet().Vehicles().size(), 3u);
}

// The UI thread stops the loader (here: destroys it) while the status request hands the reload to the pane: the
// hand-over does not wait for the UI thread, so the stop, which waits for the request, returns.
TEST_F(LoadThreadTest, AReloadIsHandedOverWithoutWaitingForTheUiThread) {
    Begin(2);
    g_SvrVersion.Set(2);
    {
        std::lock_guard<std::mutex> guard(m_windows.lock);
        m_windows.uiFree = false;  // the UI thread is busy with the stop below
    }
    auto loader = std::make_unique<CLoadThread>();
    bool mapTable = false;
    m_stopAtStatus = true;
    const std::vector<int> steps = Drive(*loader, 1, mapTable);
    ASSERT_EQ(steps.back(), 7);
    {
        std::unique_lock<std::mutex> guard(m_windows.lock);
        ASSERT_TRUE(m_windows.changed.wait_for(guard, std::chrono::milliseconds(kSimWaitMs), [&] {
            return m_windows.paneCalls + m_windows.sends > 0;
        })) << "the status request did not hand the reload over";
    }
    testsupport::MustReturn("the loader's stop", [&] { loader.reset(); });
    {
        std::lock_guard<std::mutex> guard(m_windows.lock);
        m_windows.uiFree = true;
        m_windows.changed.notify_all();
    }
    EXPECT_EQ(m_windows.sends, 0);
    EXPECT_EQ(m_windows.paneCalls, 1);
    EXPECT_EQ(m_windows.paneDevices, 1);
}

TEST_F(LoadThreadTest, FailuresPostStepTwoAndNothingElse) {
    Begin(2);
    m_sim->UserData().ForceResult(6, 17, 7, 100);  // the application information is refused
    CLoadThread loader;
    loader.SetWindow(kOwner);
    loader.SetMessage(WM_LOGIN_LOADSTEP);
    loader.StartAppInfoDownload();
    size_t taken = 0;
    EXPECT_EQ(m_windows.Next(taken), 1);
    EXPECT_EQ(m_windows.Next(taken), 2);
    // No device downloaded: the status step has nothing to ask and posts nothing.
    loader.StopDeviceDownload();
    EXPECT_EQ(loader.StartStatusDownload(), 0);
    loader.StopDeviceDownload();
    std::lock_guard<std::mutex> guard(m_windows.lock);
    EXPECT_EQ(m_windows.steps.size(), 2u);
}

// The status request takes the fleet's device list (a copy of 12.8 MB of fresh memory at 400,000 devices) and starts
// on a thread beside the one that drives the loader, the login window's: the list before the start, and the step
// ends as before.
TEST_F(LoadThreadTest, TheStatusRequestTakesTheDeviceListBesideTheDrivingThread) {
    struct Calls {
        std::mutex lock;
        std::vector<std::pair<std::string, std::thread::id>> seen;
        void Note(const char* what) {
            std::lock_guard<std::mutex> guard(lock);
            seen.emplace_back(what, std::this_thread::get_id());
        }
    };
    static Calls calls;
    calls.seen.clear();
    LoadThreadNetCalls net = LinkaraLoadThreadNetCalls();
    net.setStatusDevice = [](void* h, const char(*ids)[32], int count) {
        calls.Note("list");
        return LinkaraLoadThreadNetCalls().setStatusDevice(h, ids, count);
    };
    net.status.start = [](void* h) {
        calls.Note("start");
        return LinkaraLoadThreadNetCalls().status.start(h);
    };
    SetLoadThreadNetCalls(net);
    Begin(2);
    g_SvrVersion.Set(2);
    CLoadThread loader;
    bool mapTable = false;
    const std::vector<int> steps = Drive(loader, 0, mapTable);
    EXPECT_EQ(steps, Expected(mapTable));
    std::lock_guard<std::mutex> guard(calls.lock);
    ASSERT_EQ(calls.seen.size(), 2u);
    EXPECT_EQ(calls.seen[0].first, "list");
    EXPECT_EQ(calls.seen[1].first, "start");
    EXPECT_NE(calls.seen[0].second, std::this_thread::get_id());
    EXPECT_NE(calls.seen[1].second, std::this_thread::get_id());
}

// The status of a whole fleet is as long as its device list allows, beyond the bound of other replies: here a
// status reply of that length (the fleet's own records, then zeros) completes the status step.
TEST_F(LoadThreadTest, TheStatusStepTakesAReplyBeyondTheBoundOfOtherReplies) {
    static const platsim::CFleet fleet = SimSmallFleet();
    Begin(2, fleet);
    ReadRepliesUnscaled();
    g_SvrVersion.Set(2);
    m_sim->UserData().SetReplyBuilder(2, 13, [](std::span<const uint8_t> request) {
        std::vector<uint8_t> body = platsim::CUserDataServer::BuildStatus(platsim::CFleetState(fleet), request, false);
        body.resize(netcommon::kMaxReplyLength, 0);
        return body;
    });
    CLoadThread loader;
    bool mapTable = false;
    const std::vector<int> steps = Drive(loader, 0, mapTable);
    EXPECT_EQ(steps, Expected(mapTable));
    const auto device = g_VMgrDevice.FindDeviceByIdno("D1");
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->GetStatus().Gps().longitude, 0);
}

// Each step that fails says in the log which one it was and why, whatever the network library reported.
TEST_F(LoadThreadTest, AFailedStepIsLoggedWithItsReason) {
    const auto log = [] {
        const QString path = CLogWriter::GetInstance()->GetCurrentFile();
        return path.isEmpty() ? std::string() : testsupport::ReadFile(path.toStdString());
    };
    const struct {
        uint8_t main;
        uint16_t sub;
        bool drop;  // else refused with result 9
        std::vector<int> steps;
        const char* line;
    } cases[] = {
        {6, 17, false, {1, 2}, "loading the server's application information failed: the server refused it (result 9)"},
        {6, 49, false, {1, 3, 1, 2}, "loading the user information failed: the server refused it (result 9)"},
        {2,
         76,
         true,
         {1, 3, 1, 12, 1, 2},
         "loading the device list failed: no connection to the user server or no valid reply (the network library's "
         "log says which)"},
        {6,
         21,
         false,
         {1, 3, 1, 12, 1, 4, 5, 1, 2},
         "loading the user's map tables failed: the server refused it (result 9)"},
        {2,
         13,
         true,
         {1, 3, 1, 12, 1, 4, 5, 1, 7, 1, 2},
         "loading the device status failed: no connection to the user server or no valid reply"},
    };
    Begin(2);
    g_SvrVersion.Set(2);
    m_sim->UserData().SetReplyBody(6, 49, UnrestrictedUserInfo());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Every try of the request fails.
        if (c.drop)
            m_sim->UserData().DropRequests(c.main, c.sub, 2);
        else
            m_sim->UserData().ForceResult(c.main, c.sub, 9, 2);
        {
            std::lock_guard<std::mutex> guard(m_windows.lock);
            m_windows.steps.clear();
        }
        const size_t before = log().size();
        CLoadThread loader;
        bool mapTable = false;
        EXPECT_EQ(Drive(loader, 0, mapTable), c.steps);
        EXPECT_NE(log().find(c.line, before), std::string::npos) << log().substr(before);
    }
    // The network library's log names the cause of a failed exchange.
    const std::string network = testsupport::ReadFile(netcommon::CLogWriter::GetInstance()->CurrentFile());
    EXPECT_NE(network.find("reply 2/14: the connection ended after 0 bytes"), std::string::npos) << network;

    // A request the library does not even open.
    LoadThreadNetCalls calls = LinkaraLoadThreadNetCalls();
    calls.appInfo.open = nullptr;
    SetLoadThreadNetCalls(calls);
    const size_t before = log().size();
    CLoadThread loader;
    loader.SetWindow(kOwner);
    loader.SetMessage(WM_LOGIN_LOADSTEP);
    loader.StartAppInfoDownload();
    EXPECT_NE(log().find("loading the server's application information failed: the network library gave no request "
                         "handle",
                         before),
              std::string::npos);
}

}  // namespace
