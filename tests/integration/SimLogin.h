#pragma once
// A simulated platform with a logged-in client, for the tests of the download, query and subscription families.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "PlatSim.h"
#include "TempDir.h"
#include "linkara/linkara.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetTiming.h"

constexpr DWORD kSimWaitMs = 15000;  // generous bound for anything the tests wait for

struct LoginWait {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
    static void Callback(int code, void* user) {
        auto* self = static_cast<LoginWait*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->codes.push_back(code);
        self->changed.notify_all();
    }
    bool WaitAccepted() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kSimWaitMs),
                                [&] { return std::find(codes.begin(), codes.end(), 0) != codes.end(); });
    }
};

// A fleet of two groups and three vehicles; the second vehicle has no devices, so that the counts are (2, 3, 1)
// only for a fleet made that way (see DeviceListKinds).
inline platsim::CFleet SimSmallFleet() {
    platsim::CFleet fleet;
    fleet.companies = {{1, "North", 0}, {2, "South", 1}};
    fleet.vehicles = {{"V1", "one", 1, {{"D1", 1, {"a", "b"}}}}, {"V2", "two", 2, {}}, {"V3", "three", 2, {}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

// Starts the platform with a server version, logs the client in (scaled clock) and undoes it all afterwards.
class SimLoginTest : public ::testing::Test {
protected:
    void Begin(uint16_t serverVersion, platsim::CFleet fleet = SimSmallFleet()) {
        netcommon::CLogWriter::SetBaseFolder(m_logDir.Folder());
        netcommon::CLogWriter::ReleaseInstance();
        netcommon::SetNetTiming(netcommon::ScaledNetTiming(10));
        m_sim = std::make_unique<platsim::CPlatSim>(std::move(fleet));
        platsim::CPlatSim::Options options;
        options.directory.serverVersion = serverVersion;
        ASSERT_TRUE(m_sim->Start(options));
        LINKARA_Initialize(0);
        LINKARA_RegLoginMsg(&m_login, &LoginWait::Callback);
        ASSERT_EQ(LINKARA_LoginDirSvr("127.0.0.1", m_sim->Directory().DirPort(), "", "demo", "demo", 0), 0);
        ASSERT_TRUE(m_login.WaitAccepted());
        ASSERT_EQ(LINKARA_GetSvrVersion(), serverVersion);
    }
    // A reply of the 64 MiB bound through the sanitizers on a busy machine may take longer to start than the
    // scaled read time: such a test reads with the real one.
    static void ReadRepliesUnscaled() {
        netcommon::NetTiming timing = netcommon::GetNetTiming();
        timing.oneShotTcpReadMs = netcommon::NetTiming{}.oneShotTcpReadMs;
        netcommon::SetNetTiming(timing);
    }
    void TearDown() override {
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_UnInitialize();
        if (m_sim) m_sim->Stop();
        LINKARA_SetRecntCount(2);
        netcommon::ResetNetTiming();
        netcommon::CLogWriter::ReleaseInstance();
        netcommon::CLogWriter::SetBaseFolder("");
    }

    testsupport::TempDir m_logDir;
    std::unique_ptr<platsim::CPlatSim> m_sim;
    LoginWait m_login;
};
