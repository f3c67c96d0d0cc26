/*
 * Collects what a channel's callbacks deliver and sets up the servers and library that the live
 * tests run against. The static callbacks recover the log from the user pointer and append under
 * its lock, and the readers return copies or counts taken under that lock, so a test can look
 * while callbacks still arrive. SetUp puts the media timing in place before the library is
 * initialised, and TearDown ends the library before it stops the servers.
 */
#include "LiveTestSupport.h"

#include "../MediaTestTiming.h"
#include "MediaTiming.h"
#include "RtspText.h"
#include "SessRTSP.h"
#include "platform/Time.h"
#include "streamora/streamora.h"
#include "WaitUntil.h"

namespace livetest {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return testsupport::WaitUntil(condition, limit);
}

void CLiveLog::OnMessage(int nCode, void* pUser) {
    auto* self = static_cast<CLiveLog*>(pUser);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_codes.push_back(nCode);
    // Pushed under the same lock as the code, so both vectors keep equal length and FirstTick can
    // use an index found in one to read the other.
    self->m_ticks.push_back(GetTickCount());
}

void CLiveLog::OnData(const unsigned char* pData, int nLength, int nType, int nLow, int nHigh, void* pUser) {
    auto* self = static_cast<CLiveLog*>(pUser);
    Frame frame;
    frame.type = nType;
    frame.low = nLow;
    frame.high = nHigh;
    // The copy is made before the lock is taken, which keeps the locked part short. With
    // KeepBytes(false) the frame is still recorded and counted, only its bytes stay empty.
    if (self->m_bKeepBytes.load()) frame.bytes.assign(pData, pData + nLength);
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_frames.push_back(std::move(frame));
}

std::vector<int> CLiveLog::Codes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_codes;
}

int CLiveLog::Count(int nCode) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(std::count(m_codes.begin(), m_codes.end(), nCode));
}

uint32_t CLiveLog::FirstTick(int nCode) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = std::find(m_codes.begin(), m_codes.end(), nCode);
    return it == m_codes.end() ? 0 : m_ticks[static_cast<size_t>(it - m_codes.begin())];
}

std::vector<CLiveLog::Frame> CLiveLog::Frames() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames;
}

size_t CLiveLog::FrameCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames.size();
}

void LiveTest::SetUp() {
    streamora::SetMediaTiming(streamtest::ScaledPeriodsFullWaits(kTimeScale));
    ASSERT_EQ(STREAMORA_Initialize(0), 0);
    ASSERT_TRUE(m_rtsp.Start("127.0.0.1"));
    ASSERT_TRUE(m_responder.Start("127.0.0.1"));
    // The port is read only after the RTSP server has started.
    SetMediaPort(m_rtsp.Port());
    STREAMORA_SetDirSvr("127.0.0.1", m_responder.Port());
    STREAMORA_SetSession(kSession);
}

void LiveTest::SetMediaPort(unsigned short nPort) {
    m_addrScript.first = "127.0.0.1";
    m_addrScript.port = nPort;
    m_responder.SetScript(m_addrScript);
}

void LiveTest::TearDown() {
    STREAMORA_UnInitialize();
    m_responder.Stop();
    m_rtsp.Stop();
    streamora::ResetMediaTiming();
}

std::string LiveTest::ExpectedUrl(unsigned short nPort) const {
    const std::string key = streamora::CSessRTSP::MakeStreamKey(kSession, "D1", 2, 1, 0);
    return "rtsp://127.0.0.1:" + std::to_string(nPort) + "/" +
           streamora::Base64Encode(reinterpret_cast<const uint8_t*>(key.data()), key.size());
}

}  // namespace livetest
