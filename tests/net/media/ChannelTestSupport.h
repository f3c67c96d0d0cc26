#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IOChannel.h"
#include "MediaAddressResponder.h"
#include "MediaServer.h"

namespace streamtest {

using namespace std::chrono_literals;

// The test's intervals: the library's timing table divided by this.
constexpr unsigned kTimeScale = 50;
constexpr char kSession[] = "0123456789abcdef0123456789abcdefXYZ";

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);

// What a channel's message callback saw.
class CMessageLog {
public:
    static void OnMessage(int nCode, void* pUser);
    std::vector<int> Codes() const;
    // Ticks (GetTickCount) at which each message came.
    std::vector<DWORD> Ticks() const;
    int Count(int nCode) const;
    bool WaitCount(int nCode, int nCount, std::chrono::milliseconds limit = 10s) const;
    int Total() const;

private:
    mutable std::mutex m_lock;
    std::vector<int> m_codes;
    std::vector<DWORD> m_ticks;
};

// A channel of the base class with a heartbeat on every tick and its received frames recorded.
class CTestChannel : public streamora::CIOChannel {
public:
    CTestChannel(uint32_t nKind, uint32_t nRequestType, bool bReconnect);
    ~CTestChannel() override;

    void OnTick() override;
    void OnRecvPack(const uint8_t* pFrame, const uint8_t* pPayload, int nPayloadLength) override;
    void OnConnected() override { m_nConnected.fetch_add(1); }

    std::vector<std::vector<uint8_t>> Frames() const;
    std::vector<std::string> AddressList() const;
    std::string CurrentAddress() const;
    bool MediaConnected() const;
    std::atomic<int> m_nConnected{0};
    std::atomic<int> m_nFrames{0};

private:
    mutable std::mutex m_lock;
    std::vector<std::vector<uint8_t>> m_frames;
};

// Library started with its periods scaled and its waits for an answer at full length (ScaledPeriodsFullWaits), a
// user server answering address requests on 127.0.0.1 and a media server on 127.0.0.1 that the address replies
// point to.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A started live channel (kind 1, request type 1) on device "D1", channel 2.
    std::unique_ptr<CTestChannel> StartChannel(CMessageLog* pLog, bool bReconnect = true, int nStreamType = 1);

    platsim::CMediaAddressResponder m_responder;
    platsim::CMediaServer m_media;
    platsim::CMediaAddressResponder::Script m_addrScript;
};

}  // namespace streamtest
