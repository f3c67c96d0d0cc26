#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaAddressResponder.h"
#include "RtspServer.h"

namespace livetest {

using namespace std::chrono_literals;

constexpr unsigned kTimeScale = 50;
constexpr char kSession[] = "0123456789abcdef0123456789abcdefXYZ";

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s);

// What a channel's message and raw data callbacks saw.
class CLiveLog {
public:
    struct Frame {
        int type = 0;
        std::vector<uint8_t> bytes;
        int low = 0;
        int high = 0;
    };
    static void OnMessage(int nCode, void* pUser);
    static void OnData(const unsigned char* pData, int nLength, int nType, int nLow, int nHigh, void* pUser);

    std::vector<int> Codes() const;
    int Count(int nCode) const;
    // When the first message of this code came (GetTickCount), 0 before it comes: taken in the callback, which
    // the library makes before it acts on the failure, so a pause that follows is measured from its start.
    uint32_t FirstTick(int nCode) const;
    std::vector<Frame> Frames() const;
    size_t FrameCount() const;
    void KeepBytes(bool bKeep) { m_bKeepBytes = bKeep; }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_codes;
    std::vector<uint32_t> m_ticks;  // beside m_codes
    std::vector<Frame> m_frames;
    std::atomic<bool> m_bKeepBytes{true};
};

// Library on the scaled clock (its waits for an answer at full length), a user server answering address
// requests with platsim's RTSP responder.
class LiveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Points the address replies at another media port (a server outside platsim).
    void SetMediaPort(unsigned short nPort);
    // rtsp://127.0.0.1:<port>/ and the Base64 of the stream key of D1, channel 2, stream type 1.
    std::string ExpectedUrl(unsigned short nPort) const;

    platsim::CMediaAddressResponder m_responder;
    platsim::CRtspServer m_rtsp;
    platsim::CMediaAddressResponder::Script m_addrScript;
};

}  // namespace livetest
