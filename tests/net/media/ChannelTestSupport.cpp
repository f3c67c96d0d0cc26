/*
 * Shared ground for the channel tests: a log that records message callbacks, a channel that keeps
 * its received frames, and a fixture that runs the library against local servers. Callbacks write
 * on library threads while the test thread reads, so both recorders guard their lists with a mutex
 * and hand out copies. Tests start a channel through the fixture and then poll the recorders until
 * the expected result shows or a limit passes.
 */
#include "ChannelTestSupport.h"

#include "MediaConn.h"
#include "MediaTestTiming.h"
#include "MediaTiming.h"
#include "netcommon/StreamFrame.h"
#include "platform/Time.h"
#include "streamora/streamora.h"
#include "WaitUntil.h"

namespace streamtest {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return testsupport::WaitUntil(condition, limit);
}

// pUser must be a CMessageLog that outlives the channel. Code and tick are added under one lock,
// so the same index in both lists belongs to the same message.
void CMessageLog::OnMessage(int nCode, void* pUser) {
    auto* pThis = static_cast<CMessageLog*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    pThis->m_codes.push_back(nCode);
    pThis->m_ticks.push_back(GetTickCount());
}

std::vector<int> CMessageLog::Codes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_codes;
}

std::vector<DWORD> CMessageLog::Ticks() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ticks;
}

int CMessageLog::Count(int nCode) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(std::count(m_codes.begin(), m_codes.end(), nCode));
}

int CMessageLog::Total() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_codes.size());
}

// Polls for at least nCount, not exactly. The lock is taken anew for each look, so the callback
// can add messages between looks.
bool CMessageLog::WaitCount(int nCode, int nCount, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return Count(nCode) >= nCount; }, limit);
}

CTestChannel::CTestChannel(uint32_t nKind, uint32_t nRequestType, bool bReconnect) {
    m_nKind = nKind;
    m_nRequestType = nRequestType;
    m_nConnectSubType = nKind == 1 ? 3 : 5;
    m_bReconnect = bReconnect;
}

CTestChannel::~CTestChannel() {
    // Stops while this class's overrides and lists still exist; in the base destructor they would
    // already be gone.
    Stop();
}

void CTestChannel::OnTick() {
    Heartbeat();
}

void CTestChannel::OnRecvPack(const uint8_t* pFrame, const uint8_t*, int nPayloadLength) {
    m_nFrames.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_lock);
    // The counter runs on past 64, while the stored frames stop there to bound memory when a
    // server floods the channel.
    if (m_frames.size() < 64) {
        m_frames.emplace_back(pFrame, pFrame + netcommon::kStreamFrameHeadSize + nPayloadLength);
    }
}

std::vector<std::vector<uint8_t>> CTestChannel::Frames() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames;
}

std::vector<std::string> CTestChannel::AddressList() const {
    streamora::CMediaConn* pConn = MediaConn();
    return pConn != nullptr ? pConn->AddressList() : std::vector<std::string>();
}

std::string CTestChannel::CurrentAddress() const {
    streamora::CMediaConn* pConn = MediaConn();
    return pConn != nullptr ? pConn->CurrentAddress() : std::string();
}

bool CTestChannel::MediaConnected() const {
    streamora::CMediaConn* pConn = MediaConn();
    return pConn != nullptr && pConn->IsConnected();
}

void ChannelTest::SetUp() {
    streamora::SetMediaTiming(ScaledPeriodsFullWaits(kTimeScale));
    ASSERT_EQ(STREAMORA_Initialize(0), 0);
    ASSERT_TRUE(m_media.Start("127.0.0.1"));
    ASSERT_TRUE(m_responder.Start("127.0.0.1"));
    // The address script needs the media server's port, which is read after Start.
    m_addrScript.second = "127.0.0.1";
    m_addrScript.port = m_media.Port();
    m_responder.SetScript(m_addrScript);
    STREAMORA_SetDirSvr("127.0.0.1", m_responder.Port());
    STREAMORA_SetSession(kSession);
}

void ChannelTest::TearDown() {
    // The library goes down before the servers it talks to.
    STREAMORA_UnInitialize();
    m_responder.Stop();
    m_media.Stop();
    streamora::ResetMediaTiming();
}

std::unique_ptr<CTestChannel> ChannelTest::StartChannel(CMessageLog* pLog, bool bReconnect, int nStreamType) {
    auto pChannel = std::make_unique<CTestChannel>(bReconnect ? 1 : 2, 1, bReconnect);
    pChannel->SetOpenParams("D1", 2, nStreamType, 0);
    if (pLog != nullptr) pChannel->SetMsgCallback(pLog, &CMessageLog::OnMessage);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(pChannel->Start(10240), 0);
    return pChannel;
}

}  // namespace streamtest
