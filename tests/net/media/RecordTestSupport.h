#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordServer.h"
#include "streamora/streamora.h"

namespace recordtest {

using namespace std::chrono_literals;

constexpr unsigned kTimeScale = 50;
constexpr char kSession[] = "0123456789abcdef0123456789abcdefXYZ";
// The recording the download, playback and self-stop tests work on, and its first frame time and frame step.
constexpr char kRecordName[] = "/rec/DEV01/ch1-20140418-010000.mdvx";
constexpr uint64_t kRecordBaseUs = 1397782800000000ull;
constexpr uint32_t kRecordFrameUs = 40000;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);

// A found file of device "DEV01" recorded on 18 April 2014 from 01:00:00 (second 3600) to the given second of
// the day; every other field 0.
SearchFileRecord FoundRecord(const char* pszName, int nEndSeconds);
// The record server's file of device "DEV01" recorded on 18 April 2014, of the given size.
platsim::CRecordServer::File ServerFile(const std::string& name, uint32_t nSizeBytes);

// What a worker's message and result callbacks saw.
class CTransLog {
public:
    static void OnMessage(int nMsg, int nParam, void* pUser);
    static void OnFile(const SearchFileRecord* pRecord, void* pUser);
    std::vector<std::pair<int, int>> Messages() const;
    std::vector<SearchFileRecord> Files() const;
    // Waits for a message of this kind (1 failure, 3 end); true with its parameter in *pParam.
    bool WaitMessage(int nMsg, int* pParam = nullptr, std::chrono::milliseconds limit = 10s) const;

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<int, int>> m_messages;
    std::vector<SearchFileRecord> m_files;
};

// The record server on 127.0.0.1 as the user server, the session set, the transport timing scaled.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platsim::CRecordServer m_server;
};

}  // namespace recordtest
