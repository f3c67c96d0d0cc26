// The loader's steps and hand-over with a stand-in network library that answers at once on the thread that starts
// a request (the run against the simulated platform is in loader/). The status request starts on the loader's own
// thread, so its steps are waited for.

#include <vector>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>

#include "ModelTestSupport.h"
#include "WaitUntil.h"
#include "model/LoadThread.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"

namespace {

using namespace model;
using modeltest::DeviceSpec;
using modeltest::VehicleSpec;

// The two values only have to differ, as Post tells the step messages from the device hand-over by
// the window they go to. They are never real windows.
HWND const kOwner = reinterpret_cast<HWND>(0x11);
HWND const kPane = reinterpret_cast<HWND>(0x22);

struct Fake {
    static inline std::mutex lock;  // guards the three below: the status request posts from the loader's thread
    static inline std::vector<int> steps;
    static inline int paneCalls = 0;
    // Has a meaning only once paneCalls is above 0; Pane returns both under one lock so that they
    // belong together.
    static inline int paneDevices = -1;
    static inline bool failUserInfo = false;
    static inline int handles = 0, opened = 0, closed = 0;
    // One slot serves the app info, device list and status requests, and userValue is shared with
    // the user info request too. Each registration overwrites the last, so a start function must
    // deliver everything before the next request registers.
    static inline NetDownCallback down = nullptr;
    static inline NetUserInfoCallback user = nullptr;
    static inline void* userValue = nullptr;

    static std::vector<int> Steps() {
        std::lock_guard<std::mutex> guard(lock);
        return steps;
    }
    static std::pair<int, int> Pane() {
        std::lock_guard<std::mutex> guard(lock);
        return {paneCalls, paneDevices};
    }
    // Takes the place of the window post and runs on whichever thread posts. Step numbers for the
    // owner are recorded in order of arrival, and anything but the two expected window and message
    // pairs gets FALSE.
    static BOOL Post(HWND w, UINT m, WPARAM s, LPARAM) {
        std::lock_guard<std::mutex> guard(lock);
        if (w == kPane && m == WM_LOADER_DATA) {
            // The hand-over passes ownership of the device store through the WPARAM. The receiver
            // must delete it, which the unique_ptr does here after the count is read.
            const std::unique_ptr<const CVMgrDevice> devices(reinterpret_cast<const CVMgrDevice*>(s));
            ++paneCalls;
            paneDevices = devices->GetDeviceCount();
            return TRUE;
        }
        if (w != kOwner || m != WM_LOGIN_LOADSTEP) return FALSE;
        steps.push_back(static_cast<int>(s));
        return TRUE;
    }
    static LRESULT Send(HWND, UINT, WPARAM, LPARAM) { return 0; }
    static int Open(void** h) {
        ++opened;
        *h = reinterpret_cast<void*>(static_cast<intptr_t>(++handles));
        return 0;
    }
    static int Reg(void*, void* u, NetDownCallback cb) {
        down = cb;
        userValue = u;
        return 0;
    }
    static int Close(void*) {
        ++closed;
        return 0;
    }
    static int Stop(void*) { return 0; }
    // Delivers one record with code 1 and then the end with code 3, all before returning. The 42
    // in byte 0 is what the test later reads as the first 32-bit value of the app info.
    static int StartApp(void*) {
        std::vector<uint8_t> info(kSvrAppInfoSize, 0);
        info[0] = 42;
        down(1, info.data(), userValue);
        down(3, nullptr, userValue);
        return 0;
    }
    // Code 0 carries a vehicle, code 4 a device and code 3 ends the list. The second device names
    // vehicle V9, which is not in the list, so the merge has an orphan to drop.
    static int StartDevices(void*, int, int) {
        auto v1 = modeltest::MakeVehicle(VehicleSpec{.id = 1, .idno = "V1"});
        auto v2 = modeltest::MakeVehicle(VehicleSpec{.id = 2, .idno = "V2"});
        auto d1 = modeltest::MakeDevice(DeviceSpec{.id = 10, .idno = "D1"});
        auto orphan = modeltest::MakeDevice(DeviceSpec{.id = 11, .vehicleIdno = "V9", .idno = "D9"});
        down(0, v1.Span().data(), userValue);
        down(0, v2.Span().data(), userValue);
        down(4, d1.Span().data(), userValue);
        down(4, orphan.Span().data(), userValue);
        down(3, nullptr, userValue);
        return 0;
    }
    // Here code 1 carries a status record, so the meaning of a code depends on the request. D9 is
    // the orphan's IDNO, which checks that a status for a device that was not kept does no harm to
    // the steps.
    static int StartStatus(void*) {
        auto known = modeltest::MakeStatus("D1", modeltest::Packed(2026, 3, 14, 8));
        auto unknown = modeltest::MakeStatus("D9", modeltest::Packed(2026, 3, 14, 8));
        down(1, known.Span().data(), userValue);
        down(1, unknown.Span().data(), userValue);
        down(3, nullptr, userValue);
        return 0;
    }
    static int SetStatusDevice(void*, const char (*)[32], int) { return 0; }
    static int SetChar(void*, int) { return 0; }
    static int RegUser(void*, void* u, NetUserInfoCallback cb) {
        user = cb;
        userValue = u;
        return 0;
    }
    static int SetParts(void*, int) { return 0; }
    // Code 2 reports a failure and code 3 the end; the loader turns them into different steps for
    // its owner window.
    static int StartUser(void*) {
        if (failUserInfo) {
            user(2, 0, nullptr, userValue);
            return 0;
        }
        user(3, 0, nullptr, userValue);
        return 0;
    }
};

class LoadThreadStepsTest : public modeltest::ModelTest {
protected:
    // The fake's state is static, so it is reset for each test. The window hooks and network calls
    // are in place before the loader gets its window, so no step can go out unrecorded.
    void SetUp() override {
        ModelTest::SetUp();
        Fake::steps.clear();
        Fake::paneCalls = 0;
        Fake::failUserInfo = false;
        Fake::opened = Fake::closed = 0;
        platform::WindowHooks hooks;
        hooks.post = &Fake::Post;
        hooks.send = &Fake::Send;
        platform::InstallWindowHooks(hooks);
        LoadThreadNetCalls c;
        // App info and status differ only in their start function; open, register, stop and close
        // are shared, so the opened and closed counters add up over these requests.
        c.appInfo = {&Fake::Open, &Fake::Reg, &Fake::StartApp, &Fake::Stop, &Fake::Close};
        c.status = {&Fake::Open, &Fake::Reg, &Fake::StartStatus, &Fake::Stop, &Fake::Close};
        c.setStatusDevice = &Fake::SetStatusDevice;
        c.devListOpen = &Fake::Open;
        c.devListReg = &Fake::Reg;
        c.devListSetChar = &Fake::SetChar;
        c.devListStart = &Fake::StartDevices;
        c.devListStop = &Fake::Stop;
        c.devListClose = &Fake::Close;
        c.userInfoOpen = &Fake::Open;
        c.userInfoReg = &Fake::RegUser;
        c.userInfoSetParts = &Fake::SetParts;
        c.userInfoStart = &Fake::StartUser;
        c.userInfoStop = &Fake::Stop;
        c.userInfoClose = &Fake::Close;
        SetLoadThreadNetCalls(c);
        LoaderServices services;
        // This is how the loader finds the window for a reload; without it the hand-over would not
        // reach kPane.
        services.deviceTreePane = [] { return kPane; };
        SetLoaderServices(services);
        m_loader.SetWindow(kOwner);
        m_loader.SetMessage(WM_LOGIN_LOADSTEP);
    }
    void TearDown() override {
        SetLoaderServices({});
        SetLoadThreadNetCalls({});
        platform::InstallWindowHooks({});
        ModelTest::TearDown();
    }
    CLoadThread m_loader;
};

TEST_F(LoadThreadStepsTest, FirstLoadStepsAndMerge) {
    m_loader.StartAppInfoDownload();
    m_loader.StartUserInfoDownload();
    EXPECT_EQ(m_loader.StartDeviceDownload(0), 0);
    m_loader.PostShieldStep();
    EXPECT_EQ(m_loader.StartStatusDownload(), 1);
    // Waits for nine or more steps instead of exactly nine, so that a surplus step ends the wait
    // and then shows up in the comparison below.
    EXPECT_TRUE(testsupport::WaitUntil([] { return Fake::Steps().size() >= 9; }));
    // In call order: 1 and 3 for the app info, 1 and 12 for the user info, 1 and 4 for the
    // devices, 5 for the shield step, then 1 and 14 for the status request. The order is fixed
    // because each earlier request finishes inside its own start call.
    EXPECT_EQ(Fake::Steps(), (std::vector<int>{1, 3, 1, 12, 1, 4, 5, 1, 14}));
    EXPECT_EQ(m_loader.GetAppInfo().I32(0), 42);
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 2);
    EXPECT_EQ(g_VMgrDevice.GetDeviceCount(), 1);  // the orphan device is not kept
    EXPECT_EQ(Fake::Pane().first, 0);
}

// With argument 1 the download is a reload: the result is built apart from the global stores and
// handed to the pane once the status request is done. That is why both global counts stay 0 here,
// while the first load fills them.
TEST_F(LoadThreadStepsTest, ReloadGoesToThePaneOnly) {
    EXPECT_EQ(m_loader.StartDeviceDownload(1), 0);
    EXPECT_EQ(m_loader.StartStatusDownload(), 1);
    EXPECT_TRUE(testsupport::WaitUntil([] { return Fake::Pane().first > 0; }));
    EXPECT_EQ(Fake::Pane(), std::make_pair(1, 1));  // one hand-over, of one device
    EXPECT_EQ(g_VehicleBaseMgr.GetVehicleCount(), 0);
    EXPECT_EQ(g_VMgrDevice.GetDeviceCount(), 0);
    // Starting again closes the first handle before opening the second.
    int closedBefore = Fake::closed;
    // Measured as a difference, because the requests above may already have closed handles of
    // their own.
    m_loader.StartDeviceDownload(1);
    EXPECT_EQ(Fake::closed, closedBefore + 1);
}

TEST_F(LoadThreadStepsTest, FailureAndEmptyStatus) {
    Fake::failUserInfo = true;
    m_loader.StartUserInfoDownload();
    EXPECT_EQ(Fake::Steps(), (std::vector<int>{1, 2}));
    // No device list was downloaded in this test, so there is nothing to ask a status for: the
    // call returns 0 and posts no step, which the unchanged count of 2 confirms.
    EXPECT_EQ(m_loader.StartStatusDownload(), 0);
    EXPECT_EQ(Fake::Steps().size(), 2u);
    // Not installed: the request fails at once.
    SetLoadThreadNetCalls({});
    m_loader.StartMapTableDownload();
    EXPECT_EQ(Fake::Steps(), (std::vector<int>{1, 2, 1, 2}));
}

}  // namespace
