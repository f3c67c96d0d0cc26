/*
 * Drives the library's start, stop and settings through the exported STREAMORA calls and reads the
 * outcome back from the CMediaManager singleton behind them. The fixture starts the library before
 * a test and stops it afterwards, so the manager is the state the tests share. The last test hands
 * connection objects straight to the manager and watches when its sweep deletes them.
 */
#include <atomic>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "IOChannel.h"
#include "MediaManager.h"
#include "MediaTiming.h"
#include "NetConn.h"
#include "platform/Time.h"
#include "streamora/streamora.h"
#include "WaitUntil.h"

namespace {

using namespace streamora;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    return testsupport::WaitUntil(condition, limit);
}

// A connection object whose endpoint the test opens and closes, and whose deletion it sees.
class CProbeConn : public CNetConn {
public:
    explicit CProbeConn(std::atomic<int>* pDeleted) : CNetConn(true), m_pDeleted(pDeleted) {}
    // The counter belongs to the test and must outlive the object. It is atomic because the
    // manager's tick, and not just the test, may run this destructor.
    ~CProbeConn() override { m_pDeleted->fetch_add(1); }
    using CNetConn::CloseEndpoint;
    using CNetConn::OpenUdpEndpoint;

private:
    std::atomic<int>* m_pDeleted;
};

class MediaManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(STREAMORA_Initialize(0), 0); }
    // The reset undoes the scaling that the sweep test sets, which would otherwise carry over to
    // later tests in the same process.
    void TearDown() override {
        EXPECT_EQ(STREAMORA_UnInitialize(), 0);
        ResetMediaTiming();
    }
};

TEST_F(MediaManagerTest, InitializeOnceAndUnInitializeWithoutStart) {
    CMediaManager* pManager = CMediaManager::GetInstance();
    WORKVAT_HANDLE hPool = pManager->GetPool();
    ASSERT_NE(hPool, nullptr);
    EXPECT_EQ(STREAMORA_Initialize(7), 0);
    EXPECT_EQ(pManager->GetPool(), hPool) << "a second Initialize starts nothing new";
    EXPECT_EQ(pManager->GetInitValue(), 0);
    // One call ends what two Initialize calls asked for: they are not counted. The 7 was ignored
    // as well, whereas the 3 given after this stop is taken.
    EXPECT_EQ(STREAMORA_UnInitialize(), 0);
    EXPECT_EQ(pManager->GetPool(), nullptr);
    EXPECT_EQ(STREAMORA_UnInitialize(), 0) << "not started: nothing to do";
    EXPECT_EQ(STREAMORA_Initialize(3), 0);
    EXPECT_EQ(pManager->GetInitValue(), 3);
    EXPECT_NE(STREAMORA_GetDecHandle(0), nullptr) << "the decoding library was started with the library";
}

TEST_F(MediaManagerTest, NoHandleIsRefusedByEveryHandleExport) {
    int notAHandle = 0;
    // The last value is a readable address that was never handed out as a handle, so a check for
    // null and -1 alone would not refuse it.
    for (STREAMORA_HANDLE h : {static_cast<STREAMORA_HANDLE>(nullptr), reinterpret_cast<STREAMORA_HANDLE>(-1),
                               static_cast<STREAMORA_HANDLE>(&notAHandle)}) {
        EXPECT_EQ(STREAMORA_CloseRealPlay(h), 1);
        EXPECT_EQ(STREAMORA_SNCloseSnapshot(h), 1);
        EXPECT_EQ(STREAMORA_SFCloseSearchFile(h), 1);
        EXPECT_EQ(STREAMORA_SetRealServer(h, "127.0.0.1", 1, 0), 1);
        EXPECT_EQ(STREAMORA_SetRealMsgCallBack(h, nullptr, nullptr), 1);
    }
}

TEST_F(MediaManagerTest, SessionAndUserServer) {
    CMediaManager* pManager = CMediaManager::GetInstance();
    const std::string forty(40, 'S');
    EXPECT_EQ(STREAMORA_SetSession(forty.c_str()), 0);
    EXPECT_EQ(pManager->GetSession(), forty) << "a 40-character session is stored whole";
    // Of these 43 characters the first 40 are kept.
    EXPECT_EQ(STREAMORA_SetSession((forty + "XYZ").c_str()), 0);
    EXPECT_EQ(pManager->GetSession(), forty);

    // The port is cut to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(STREAMORA_SetDirSvr("127.0.0.9", 70000), 0);
    EXPECT_EQ(pManager->GetDirSvrAddr(), "127.0.0.9");
    EXPECT_EQ(pManager->GetDirSvrPort(), static_cast<unsigned short>(70000 & 0xFFFF));
    sockaddr_in address = pManager->GetDirSvrSockAddr();
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(ntohs(address.sin_port), 70000 & 0xFFFF);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), 0x7F000009u);

    // A host name label may have at most 63 characters, so this name cannot resolve. Its first 79
    // characters and the new port are stored all the same.
    const std::string longName(100, 'a');
    EXPECT_EQ(STREAMORA_SetDirSvr(longName.c_str(), 6605), 0);
    EXPECT_EQ(pManager->GetDirSvrAddr(), longName.substr(0, 79));
    address = pManager->GetDirSvrSockAddr();
    EXPECT_EQ(ntohs(address.sin_port), 6605);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), 0x7F000009u) << "an unresolvable name keeps the address";
}

TEST_F(MediaManagerTest, SweepDeletesOnlyObjectsNobodyHoldsWithTheirEndpointFreed) {
    CMediaManager* pManager = CMediaManager::GetInstance();
    // Clears whatever already waits for deletion, so that the results below count this test's two
    // objects alone.
    pManager->Sweep();
    std::atomic<int> deleted{0};
    auto* pOpen = new CProbeConn(&deleted);
    ASSERT_TRUE(pOpen->OpenUdpEndpoint());
    auto* pHeld = new CProbeConn(&deleted);
    pHeld->AddRef();
    pManager->AddConn(pOpen);
    pManager->AddConn(pHeld);

    EXPECT_EQ(pManager->Sweep(), 0) << "an endpoint not yet freed by the pool keeps its object";
    // Closing does not free the endpoint at once, hence the wait for IsFreed before the next
    // sweep.
    pOpen->CloseEndpoint();
    ASSERT_TRUE(WaitFor([&] { return pOpen->IsFreed(); }));
    EXPECT_EQ(pManager->Sweep(), 1);
    EXPECT_EQ(deleted.load(), 1);

    // The interval is shortened only now: a quick tick earlier could have deleted pOpen before the
    // explicit Sweep counted it.
    pHeld->Release();
    // The manager's own tick sweeps once the sweep interval has passed.
    SetMediaTiming(ScaledMediaTiming(100));
    ASSERT_TRUE(WaitFor([&] { return deleted.load() == 2; }));
    EXPECT_EQ(pManager->ConnCount(), 0u);
}

}  // namespace
