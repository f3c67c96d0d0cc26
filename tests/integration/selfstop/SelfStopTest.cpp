// Every handle family of the network client library that calls back from a thread, stopped and closed from
// inside its own callback, against the simulated platform: the call returns, nothing aborts, no further
// callback of the handle runs, and the thread ends once the callback has returned. The same while another thread
// stops the handle, and the library stopped while the login callback calls it or another handle's worker reads the
// login.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WaitUntil.h"
#include "HttpResponder.h"
#include "IDirLogin.h"
#include "MustReturn.h"
#include "PlatSim.h"
#include "../SimLogin.h"
#include "linkara/linkara.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"
#include "subcastra/subcastra.h"

using namespace netcommon;
using namespace platsim;

namespace {

// Threads of this process (the library, the subscription client and the platform share it).
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return -1;
}

bool WaitUntil(const std::function<bool()>& condition) {
    return testsupport::WaitUntil(condition, std::chrono::milliseconds(kSimWaitMs));
}

// One run: the handle, the call made from inside its first callback and what came of it.
struct CallbackRun {
    std::atomic<void*> handle{nullptr};
    std::function<int(void*)> action;
    std::atomic<int> callbacks{0};
    std::atomic<int> result{-1};
    std::atomic<bool> acted{false};
    bool closing = false;  // the action is the handle's close (or release)

    static void Hit(void* user) {
        auto* run = static_cast<CallbackRun*>(user);
        if (run->callbacks.fetch_add(1) == 0) {
            run->result = run->action(run->handle.load());
            run->acted = true;
        }
    }
    // One adapter per callback shape.
    static void Down(int, const void*, void* user) { Hit(user); }
    static void Msg(int, int, void* user) { Hit(user); }
    static void QueryData(const void*, void* user) { Hit(user); }
    static void TransData(const char*, int, int, void* user) { Hit(user); }
    static void Http(int, const char*, void* user) { Hit(user); }
    static void Status(const void*, const unsigned char*, int, void* user) { Hit(user); }
    static void Alarm(const void*, int, void* user) { Hit(user); }
    static void Running(const void*, void* user) { Hit(user); }
    static void Login(int, void* user) { Hit(user); }
    static void Command(CmdResultMsg* msg, void* user) {
        // The result may come before the export has handed out the handle: the message carries the command.
        void* none = nullptr;
        static_cast<CallbackRun*>(user)->handle.compare_exchange_strong(none, msg->pCommand);
        Hit(user);
        LINKARA_MCReleaseMsg(msg);
    }
};

std::vector<uint8_t> Record(const std::string& text, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    WriteText(bytes.data(), size, text, size);
    return bytes;
}

struct Family {
    const char* name;
    // Prepares the platform, opens the handle (stored in run.handle before its thread starts) and starts it.
    std::function<void(CPlatSim&, CallbackRun&)> start;
    // Makes the platform deliver more than one callback when the handle waits for it (pushes).
    std::function<void(CPlatSim&)> feed;
    std::function<int(void*)> stop;
    int stopped;  // what stop returns when it stopped a running thread
    std::function<int(void*)> close;
    bool closeEndsThread;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"one-shot request (device list)",
         [](CPlatSim&, CallbackRun& run) {
             void* h = nullptr;
             LINKARA_DEVOpenDevDownEx(&h);
             run.handle = h;
             LINKARA_DEVRegDevDownCBEx(h, &run, &CallbackRun::Down);
             LINKARA_DEVStartDevDownEx(h, 0, 0);
         },
         nullptr, &LINKARA_DEVStopDevDownEx, 0, &LINKARA_DEVCloseDevDownEx, true},
        {"query (alarms)",
         [](CPlatSim& sim, CallbackRun& run) {
             sim.UserData().SetQueryRecords(3, {{4, Record("a1", 748)}, {4, Record("a2", 748)}});
             void* h = nullptr;
             LINKARA_OpenAlarmQuery(&h, 0, 0);
             run.handle = h;
             LINKARA_SetAlarmQueryMsgCB(h, &run, &CallbackRun::Msg);
             LINKARA_SetAlarmQueryDataCB(h, &run, &CallbackRun::QueryData);
             char ids[1][32] = {"D1"};
             const int types[1] = {17};
             LINKARA_StartAlarmQuery(h, ids, 1, types, 1, nullptr, nullptr);
         },
         nullptr, &LINKARA_StopAlarmQuery, 0, &LINKARA_CloseAlarmQuery, true},
        {"transfer receive (configuration download)",
         [](CPlatSim&, CallbackRun& run) {
             void* h = nullptr;
             LINKARA_DLOpenGetDevCfg(&h, "D1");
             run.handle = h;
             LINKARA_DLSetGetDCfgMsgCB(h, &run, &CallbackRun::Msg);
             LINKARA_DLSetGetDCfgDataCB(h, &run, &CallbackRun::TransData);
             LINKARA_DLStartGetDevCfg(h);
         },
         nullptr, &LINKARA_DLStopGetDevCfg, 1, &LINKARA_DLCloseGetDevCfg, true},
        {"transfer send (configuration to a device)",
         [](CPlatSim&, CallbackRun& run) {
             void* h = nullptr;
             LINKARA_ULOpenSetDevCfg(&h, "D1", 7, "cfg.bin");
             run.handle = h;
             LINKARA_ULSetSetDCfgMsgCB(h, &run, &CallbackRun::Msg);
             LINKARA_ULStartSetDevCfg(h);
         },
         nullptr, &LINKARA_ULStopSetDevCfg, 1, &LINKARA_ULCloseSetDevCfg, true},
        {"HTTP command",
         [](CPlatSim& sim, CallbackRun& run) {
             LINKARA_SetUserSvrInfo("127.0.0.1", sim.Http().Port());
             void* h = nullptr;
             LINKARA_MNOpenNormalCmd(&h, "id", "a=1", nullptr);
             run.handle = h;
             LINKARA_MNSetNormalCmdCB(h, &run, &CallbackRun::Http);
             LINKARA_MNStartNormalCmd(h);
         },
         nullptr, &LINKARA_MNStopNormalCmd, 0, &LINKARA_MNCloseNormalCmd, true},
        {"status channel",
         [](CPlatSim&, CallbackRun& run) {
             NetTiming timing = GetNetTiming();
             timing.statusPollMs = 20;
             timing.statusRetryMs = 20;
             SetNetTiming(timing);
             void* h = nullptr;
             LINKARA_VSOpenVehiStatus(&h);
             run.handle = h;
             LINKARA_VSSetStatusCB(h, &run, &CallbackRun::Status);
             char ids[1][32] = {"D1"};
             LINKARA_VSSetStatusDevice(h, ids, 1);
             LINKARA_VSStartVSChan(h);
         },
         nullptr, &LINKARA_VSStopVSChan, 0, &LINKARA_VSCloseVehiStatus, true},
        {"running subscription",
         [](CPlatSim&, CallbackRun& run) {
             void* h = nullptr;
             LINKARA_VROpenVehiRun(&h);
             run.handle = h;
             LINKARA_VRSetRunningCB(h, &run, &CallbackRun::Running);
             LINKARA_VRAddDevice(h, 1, "R1");
             LINKARA_VRStartVRChan(h);
         },
         [](CPlatSim& sim) {
             for (int i = 0; i < 2; ++i) sim.Subs().Push(2, Record("R1", 40), 0);
         },
         &LINKARA_VRStopVRChan, 0, &LINKARA_VRCloseVehiRun, true},
        {"alarm subscription",
         [](CPlatSim&, CallbackRun& run) {
             void* h = nullptr;
             LINKARA_VAOpenVehiAlarm(&h);
             run.handle = h;
             LINKARA_VASetAlarmInfoCB(h, &run, &CallbackRun::Alarm);
             char ids[1][32] = {"A1"};
             LINKARA_VASetAlarmDevice(h, ids, 1);
             LINKARA_VAStartVAChan(h);
         },
         [](CPlatSim& sim) {
             std::vector<uint8_t> record = Record("A1", 748);
             WriteU16(&record[144], 5);
             for (int i = 0; i < 2; ++i) sim.Subs().Push(3, record, 0);
         },
         &LINKARA_VAStopVAChan, 0, &LINKARA_VACloseVehiAlarm, true},
        {"login (link lost)",
         [](CPlatSim& sim, CallbackRun& run) {
             run.handle = nullptr;
             LINKARA_RegLoginMsg(&run, &CallbackRun::Login);
             sim.Directory().SetSilent(false, true);  // the link is lost: code 2 (then attempts, code 1)
         },
         nullptr, [](void*) { return LINKARA_LogoutDirSvr(); }, 0, nullptr, false},
        {"command manager (stop, or release of the command)",
         [](CPlatSim&, CallbackRun& run) {
             EXPECT_EQ(LINKARA_MCStartWork(), 0);
             // Two commands for a stop (the second result must not come), one for a release (its own only).
             void* h = nullptr;
             LINKARA_MCReadNetFlowStatistics("D1", &run, &CallbackRun::Command, &h);
             run.handle = h;
             if (!run.closing) LINKARA_MCReadNetFlowStatistics("D1", &run, &CallbackRun::Command, nullptr);
         },
         nullptr, [](void*) { return LINKARA_MCStopWork(); }, 0, &LINKARA_MCReleaseHandle, false},
    };
    return families;
}

class SelfStopTest : public SimLoginTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override { SUBCASTRA_SetIntervals(100, 1000, 100); }
    void TearDown() override {
        LINKARA_MCStopWork();
        SimLoginTest::TearDown();
        SUBCASTRA_SetIntervals(10000, 30000, 5000);
    }

    // Runs the family once with the action inside its first callback; returns the handle.
    void* RunOnce(const Family& family, const std::function<int(void*)>& action, bool closing, int expected,
                  bool threadEnds) {
        CallbackRun run;
        run.action = action;
        run.closing = closing;
        const int threads = ThreadCount();
        family.start(*m_sim, run);
        // Pushes reach a subscription only once it has subscribed: fed until the first callback.
        EXPECT_TRUE(WaitUntil([&] {
            if (family.feed && run.callbacks.load() == 0) family.feed(*m_sim);
            return run.acted.load();
        })) << "no callback came";
        EXPECT_EQ(run.result.load(), expected);
        if (threadEnds) {
            EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threads; })) << ThreadCount() << " > " << threads;
        }
        if (family.feed) family.feed(*m_sim);  // more to deliver: none of it may arrive
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(run.callbacks.load(), 1);
        return run.handle.load();
    }
};

}  // namespace

TEST_P(SelfStopTest, StopAndCloseFromInsideTheCallback) {
    const Family& family = Families()[GetParam()];
    SCOPED_TRACE(family.name);
    Begin(2);
    void* stopped = RunOnce(family, family.stop, false, family.stopped, true);
    if (family.close) {
        EXPECT_EQ(family.close(stopped), 0);  // stopped from its callback, closed from outside as usual
        RunOnce(family, family.close, true, 0, family.closeEndsThread);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, SelfStopTest, ::testing::Range<size_t>(0, Families().size()));

// Once armed, a callback stays in its call until the test's other thread is in its own call, then makes its call.
struct ParkedCallback {
    std::atomic<void*> handle{nullptr};
    std::function<int(void*)> action;
    std::atomic<bool> armed{true};
    std::atomic<bool> parked{false};
    std::atomic<bool> released{false};
    std::atomic<int> result{-1};
    std::atomic<int> callbacks{0};

    void Hit() {
        callbacks.fetch_add(1);
        if (!armed.exchange(false)) return;
        parked = true;
        WaitUntil([this] { return released.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // lets the other call get as far as it goes
        result = action(handle.load());
    }
    static void Alarm(const void*, int, void* user) { static_cast<ParkedCallback*>(user)->Hit(); }
    static void Running(const void*, void* user) { static_cast<ParkedCallback*>(user)->Hit(); }
    static void Login(int, void* user) { static_cast<ParkedCallback*>(user)->Hit(); }
};

class ParkedCallbackTest : public SimLoginTest {
protected:
    void SetUp() override { SUBCASTRA_SetIntervals(100, 1000, 100); }
    void TearDown() override {
        SimLoginTest::TearDown();
        SUBCASTRA_SetIntervals(10000, 30000, 5000);
    }

    // The link is lost, so a login message comes; its callback parks, then runs action while this thread
    // releases the library. Both must return.
    void ReleaseWhileTheLoginCallbackRuns(std::function<int(void*)> action) {
        Begin(2);
        ParkedCallback parked;
        parked.action = std::move(action);
        LINKARA_RegLoginMsg(&parked, &ParkedCallback::Login);
        m_sim->Directory().SetSilent(false, true);
        ASSERT_TRUE(WaitUntil([&] { return parked.parked.load(); })) << "no login message came";
        parked.released = true;
        testsupport::MustReturn("LINKARA_UnInitialize", [] { LINKARA_UnInitialize(); });
        EXPECT_TRUE(WaitUntil([&] { return parked.result.load() != -1; }));
    }
};

// A subscription closed from inside its callback while another thread stops it: neither waits for the other.
TEST_F(ParkedCallbackTest, ASubscriptionClosedFromItsCallbackWhileAnotherThreadStopsIt) {
    struct Subscription {
        const char* name;
        std::function<void*(ParkedCallback&)> start;
        std::function<void(CPlatSim&)> feed;
        int (*stop)(void*);
        int (*close)(void*);
    };
    const std::vector<Subscription> subscriptions = {
        {"alarm subscription",
         [](ParkedCallback& parked) {
             void* h = nullptr;
             LINKARA_VAOpenVehiAlarm(&h);
             LINKARA_VASetAlarmInfoCB(h, &parked, &ParkedCallback::Alarm);
             char ids[1][32] = {"A1"};
             LINKARA_VASetAlarmDevice(h, ids, 1);
             LINKARA_VAStartVAChan(h);
             return h;
         },
         [](CPlatSim& sim) {
             std::vector<uint8_t> record = Record("A1", 748);
             WriteU16(&record[144], 5);
             sim.Subs().Push(3, record, 0);
         },
         &LINKARA_VAStopVAChan, &LINKARA_VACloseVehiAlarm},
        {"running subscription",
         [](ParkedCallback& parked) {
             void* h = nullptr;
             LINKARA_VROpenVehiRun(&h);
             LINKARA_VRSetRunningCB(h, &parked, &ParkedCallback::Running);
             LINKARA_VRAddDevice(h, 1, "R1");
             LINKARA_VRStartVRChan(h);
             return h;
         },
         [](CPlatSim& sim) { sim.Subs().Push(2, Record("R1", 40), 0); }, &LINKARA_VRStopVRChan,
         &LINKARA_VRCloseVehiRun},
    };
    Begin(2);
    for (const Subscription& subscription : subscriptions) {
        SCOPED_TRACE(subscription.name);
        ParkedCallback parked;
        parked.action = subscription.close;
        parked.handle = subscription.start(parked);
        ASSERT_TRUE(WaitUntil([&] {
            if (parked.callbacks.load() == 0) subscription.feed(*m_sim);
            return parked.parked.load();
        })) << "no callback came";
        parked.released = true;
        void* h = parked.handle.load();
        testsupport::MustReturn(std::string(subscription.name) + " stop", [&] { subscription.stop(h); });
        EXPECT_TRUE(WaitUntil([&] { return parked.result.load() != -1; }));
        EXPECT_EQ(parked.result.load(), 0);
        subscription.feed(*m_sim);  // more to deliver: none of it may arrive
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(parked.callbacks.load(), 1);
        EXPECT_EQ(subscription.close(h), 1) << "closed already";
    }
}

// The library stopped while the login callback runs and asks the login for its server version.
TEST_F(ParkedCallbackTest, TheLibraryStoppedWhileTheLoginCallbackCallsIt) {
    ReleaseWhileTheLoginCallbackRuns([](void*) { return LINKARA_GetSvrVersion(); });
}

// The login callback releases the library while another thread is releasing it: the release that came first stops
// the login (waiting for its callback) and makes it forget its callback, servers and session, keeping the login
// itself for the workers that may still hold it; the other finds that release under way and leaves the login to
// it. Both return.
TEST_F(ParkedCallbackTest, TheLoginCallbackReleasesTheLibraryWhileAnotherThreadDoes) {
    ReleaseWhileTheLoginCallbackRuns([](void*) { return LINKARA_UnInitialize(); });
}

// The workers of the other handles (data, queries, commands, subscriptions) ask for the login on their own threads
// and read its server and session between the steps of their work, the library's release included: what a worker
// holds stays usable after the release has returned, and tells no server and no session any more; asking again
// finds that login, not a new one that nothing would release.
TEST_F(ParkedCallbackTest, AWorkerReadingTheLoginWhileTheLibraryStopsKeepsAUsableLogin) {
    Begin(2);
    linkara::CIDirLogin* login = linkara::CIDirLogin::GetInstance();
    ASSERT_FALSE(login->Session().empty());
    std::atomic<bool> released{false};
    std::atomic<int> reads{0};
    std::atomic<int> readsAfter{0};
    std::thread worker([&] {
        while (readsAfter.load() < 100) {
            const bool after = released.load();
            (void)login->UserServerAddress();
            (void)login->Session();
            (void)login->UserServerPort();
            reads.fetch_add(1);
            if (after) readsAfter.fetch_add(1);
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return reads.load() > 0; }));
    testsupport::MustReturn("LINKARA_UnInitialize", [] { LINKARA_UnInitialize(); });
    released = true;
    worker.join();
    EXPECT_EQ(readsAfter.load(), 100);
    EXPECT_TRUE(login->Session().empty());
    EXPECT_TRUE(login->UserServerAddress().empty());
    EXPECT_FALSE(login->IsLoggedIn());
    EXPECT_EQ(linkara::CIDirLogin::GetInstance(), login);
}
