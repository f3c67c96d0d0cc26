// The data transfers of the network client library (configuration download and upload, file uploads, device
// transfers) against the simulated data server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DataServer.h"
#include "HexDump.h"
#include "IDirLogin.h"
#include "../SimLogin.h"
#include "TempDir.h"
#include "linkara/linkara.h"
#include "netcommon/NetTiming.h"

using namespace platsim;

namespace {

// Upper bound for the waits in these tests. A transfer that never ends makes WaitEnd return false
// after 20 seconds and fails the test instead of hanging it.
constexpr DWORD kWaitMs = 20000;
constexpr uint32_t kUploadChunk = 65535 - 16;  // data bytes of an upload's data frame: all its length field allows

// What a transfer handle reported.
class TransLog {
public:
    // Static, so that it fits the library's callback type; the user pointer brings the log back.
    // The log must therefore outlive the handle it is registered with. The lock lets messages
    // arrive on another thread while the test waits or reads.
    static void Msg(int msg, int param, void* user) {
        auto* self = static_cast<TransLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_msgs.emplace_back(msg, param);
        self->m_changed.notify_all();
    }
    static void Data(const char* data, int length, int word, void* user) {
        auto* self = static_cast<TransLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        // The bytes are copied, so the log does not depend on the caller's buffer once the
        // callback has returned.
        self->m_data.insert(self->m_data.end(), data, data + length);
        // The extra argument is kept beside the length of the same block. The download tests
        // expect it to be the block's offset: two blocks of 4000 bytes give 0 and 4000.
        self->m_words.push_back(word);
        self->m_lengths.push_back(length);
        self->m_changed.notify_all();
    }
    // Waits for a final message: (1, code), (2, 0), or (3, 0) when endsWithThree.
    bool WaitEnd(bool endsWithThree) {
        // The predicate is tested before the first sleep and after each wake-up, so a final
        // message that came before this call is still found. On timeout the result is false.
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
            // Message 3 ends a download, but in uploads and device transfers it carries a
            // percentage. Those callers pass false, or the wait would return at the first progress
            // message. The parameter of message 3 is not looked at here.
            return std::any_of(m_msgs.begin(), m_msgs.end(), [&](const auto& m) {
                return m.first == 1 || m.first == 2 || (endsWithThree && m.first == 3);
            });
        });
    }
    std::vector<std::pair<int, int>> Msgs() {
        // The readers return copies made under the lock, so a test can walk through the result
        // while further callbacks are still adding to the log.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_msgs;
    }
    // The messages other than progress.
    std::vector<std::pair<int, int>> Finals() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::pair<int, int>> out;
        for (const auto& m : m_msgs)
            if (m.first != 3) out.push_back(m);
        return out;
    }
    std::vector<int> Progress() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<int> out;
        for (const auto& m : m_msgs)
            if (m.first == 3) out.push_back(m.second);
        return out;
    }
    std::vector<uint8_t> Data() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_data;
    }
    std::vector<int> Words() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_words;
    }
    std::vector<int> Lengths() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lengths;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<int, int>> m_msgs;
    // All received blocks joined in order of arrival. A block delivered twice or left out shows up
    // when this is compared with the server's content.
    std::vector<uint8_t> m_data;
    // Grows together with m_lengths, one entry per data callback, so equal indexes in the two
    // describe the same block.
    std::vector<int> m_words;
    std::vector<int> m_lengths;
};

// Repeatable test bytes: the same size and seed give the same content. The unsigned arithmetic
// wraps at 32 bits, which is well defined.
std::vector<uint8_t> Pattern(size_t n, unsigned seed = 1) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after a few steps.
        // The byte sequence repeats after 16 MiB, longer than any content made here, so a shifted
        // or swapped block does not match by chance.
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

// Converts by range and not by terminator, so zero bytes inside the content are kept.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Runs each test against its own data server with shortened network times. The timing, the server
// address and the retry count belong to the library and not to the fixture, so they would
// otherwise carry over into later tests.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        netcommon::NetTiming timing = netcommon::ScaledNetTiming(10);
        // These two values are set on top of the scaled ones, so they must follow the scaling
        // call. A test that needs another value reads the current timing, changes one field and
        // sets it again before starting its transfer.
        timing.oneShotUdpReplyMs = 300;
        timing.dataSilenceMs = 600;
        netcommon::SetNetTiming(timing);
        // A fatal failure here skips the test body, but TearDown still runs, so Stop is also
        // called after a failed Start.
        ASSERT_TRUE(m_server.Start());
        // The address port is asked for after Start, and before any transfer sends its address
        // request.
        LINKARA_SetUserSvrInfo("127.0.0.1", m_server.AddressPort());
    }
    void TearDown() override {
        m_server.Stop();
        linkara::CIDirLogin::ReleaseInstance();
        // Puts back the retry count of 2, on which the tests that expect exactly two connections
        // rely.
        LINKARA_SetRecntCount(2);
        netcommon::ResetNetTiming();
    }

    // Long transfers: the server's progress frames come every 256 KiB, so a busy machine gets a longer silence.
    static void AllowLongSilence() {
        // Starts from the current timing, so the other values of SetUp stay in force. It has to be
        // called before the transfer starts, and replaces the 600 ms silence with 10 seconds.
        netcommon::NetTiming timing = netcommon::GetNetTiming();
        timing.dataSilenceMs = 10000;
        netcommon::SetNetTiming(timing);
    }

    // Runs a configuration download of the device to its end; the handle is closed.
    void Download(const char* devIdno, TransLog* log) {
        void* handle = nullptr;
        ASSERT_EQ(LINKARA_DLOpenGetDevCfg(&handle, devIdno), 0);
        ASSERT_NE(handle, nullptr);
        // Both callbacks are registered before the start, so that no early message or block can be
        // missed.
        EXPECT_EQ(LINKARA_DLSetGetDCfgMsgCB(handle, log, &TransLog::Msg), 0);
        EXPECT_EQ(LINKARA_DLSetGetDCfgDataCB(handle, log, &TransLog::Data), 0);
        // Success values differ between the function families: starting a download or a device
        // transfer gives 1, while starting an upload gives 0.
        EXPECT_EQ(LINKARA_DLStartGetDevCfg(handle), 1);
        EXPECT_TRUE(log->WaitEnd(true));
        // The first stop still gives 1 although the transfer has already ended by itself.
        EXPECT_EQ(LINKARA_DLStopGetDevCfg(handle), 1);
        EXPECT_EQ(LINKARA_DLCloseGetDevCfg(handle), 0);
    }

    // Uploads the file (kind 3) and returns the server number and the stored name.
    void Upload(const std::string& path, TransLog* log, int* serverNumber, std::string* name) {
        void* handle = nullptr;
        ASSERT_EQ(LINKARA_ULOpenDevParamFile(&handle, path.c_str()), 0);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(LINKARA_ULSetUploadMsgCB(handle, log, &TransLog::Msg), 0);
        EXPECT_EQ(LINKARA_ULStartUpload(handle), 0);
        EXPECT_TRUE(log->WaitEnd(false));
        EXPECT_EQ(LINKARA_ULStopUpload(handle), 0);
        char stored[260];
        // Filled with a visible character, so the terminator that ends the name must have been
        // written by the library and cannot be a zero left in the buffer.
        std::memset(stored, 'x', sizeof stored);
        // Asked after the stop but before the close: the result outlives the transfer, yet needs
        // the open handle.
        EXPECT_EQ(LINKARA_ULGetDestFileName(handle, serverNumber, stored), 0);
        *name = stored;
        EXPECT_EQ(LINKARA_ULCloseUpload(handle), 0);
    }

    testsupport::TempDir m_dir;
    CDataServer m_server;
};

TEST_F(TransferTest, AddressRequestFailuresEndBeforeAnyConnection) {
    struct Case {
        int drop;
        uint8_t result;
        int expectedRequests;
        int expectedCode;
    };
    // In the first case two requests get no answer, so the client sends two and ends with 101. In
    // the second the first answer carries result 2, which is passed on as the code without another
    // request.
    for (const Case c : {Case{2, 0, 2, 101}, Case{0, 2, 1, 2}}) {
        SCOPED_TRACE(c.expectedCode);
        CDataServer::Script script;
        script.addrDrop = c.drop;
        script.addrResult = c.result;
        m_server.SetScript(script);
        // The server counts requests over both cases, so each case compares with the count at its
        // start.
        const int before = m_server.AddressRequests();
        TransLog log;
        Download("D1", &log);
        EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{1, c.expectedCode}}));
        EXPECT_EQ(m_server.AddressRequests() - before, c.expectedRequests);
        EXPECT_TRUE(m_server.Connections().empty());
    }
    // The request names a receiving transfer of kind 4 for the device.
    const auto bodies = m_server.AddressBodies();
    ASSERT_FALSE(bodies.empty());
    // The size is asserted first, because the next lines index into the body.
    ASSERT_EQ(bodies[0].size(), 408u);
    EXPECT_EQ(bodies[0][0], 2);
    EXPECT_EQ(bodies[0][4], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bodies[0][8])), "D1");
}

// Both connections are answered as busy, so the transfer uses up its attempts and reports the busy
// code: 107 when receiving, 108 when sending.
TEST_F(TransferTest, BusyServerGetsSecondConnectionAfterPauseThenBusyIsReported) {
    CDataServer::Script script;
    script.busy = 2;
    m_server.SetScript(script);
    TransLog log;
    Download("D1", &log);
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{1, 107}}));
    const auto connections = m_server.Connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0].replied, 107);
    // A lower bound, since a loaded machine can lengthen the pause but nothing may shorten it.
    EXPECT_GE(connections[1].tick - connections[0].tick, netcommon::GetNetTiming().dataReconnectMs);

    // The sending side's busy code, with the default retry count of 2.
    script.busy = 2;
    m_server.SetScript(script);
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_ULOpenSetDevCfg(&handle, "D1", 7, "cfg.bin"), 0);
    TransLog sendLog;
    LINKARA_ULSetSetDCfgMsgCB(handle, &sendLog, &TransLog::Msg);
    EXPECT_EQ(LINKARA_ULStartSetDevCfg(handle), 1);
    EXPECT_TRUE(sendLog.WaitEnd(false));
    EXPECT_EQ(sendLog.Msgs(), (std::vector<std::pair<int, int>>{{1, 108}}));
    // The server's list keeps growing: two connections from the download above and two from the
    // sending side.
    EXPECT_EQ(m_server.Connections().size(), 4u);
    EXPECT_EQ(LINKARA_ULCloseSetDevCfg(handle), 0);
}

TEST_F(TransferTest, DataFramesThenEndDeliverDataReportEndAndSendCloseFrame) {
    CDataServer::Script script;
    script.chunkBytes = 4000;
    m_server.SetScript(script);
    const auto content = Pattern(8000);
    m_server.SetContent(4, "D1", content);
    TransLog log;
    Download("D1", &log);
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(log.Lengths(), (std::vector<int>{4000, 4000}));
    EXPECT_EQ(log.Words(), (std::vector<int>{0, 4000}));
    EXPECT_TRUE(testsupport::BytesEqual(content, log.Data()));
    // The client reports the end on its own side, perhaps before the server has read the last
    // frame. Waiting for the closed connection makes sure that the list of frame types is
    // complete.
    ASSERT_TRUE(m_server.WaitConnections([](const auto& c) { return c.size() == 1 && c[0].closed; }, kWaitMs));
    const auto connections = m_server.Connections();
    ASSERT_FALSE(connections[0].frameTypes.empty());
    EXPECT_EQ(connections[0].frameTypes.back(), 8);
    // The connection request carries kind 4 and the device id.
    ASSERT_EQ(connections[0].request.size(), 364u);
    EXPECT_EQ(connections[0].request[0], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&connections[0].request[4])), "D1");
}

TEST_F(TransferTest, ErrorFrames) {
    struct Case {
        int code;
        int count;  // connections that get the error frame
        std::vector<std::pair<int, int>> msgs;
        size_t connections;
    };
    m_server.SetContent(4, "", Pattern(100));
    // Code 9 ends the transfer on the first connection. Code 26 leads to a second one: with count
    // 0 that gets the error too and 26 is reported, with count 1 it delivers the content and the
    // download ends normally.
    for (const Case& c : {Case{9, 0, {{1, 9}}, 1}, Case{26, 0, {{1, 26}}, 2}, Case{26, 1, {{3, 0}}, 2}}) {
        SCOPED_TRACE(c.code);
        CDataServer::Script script;
        script.recvErrorCode = c.code;
        script.recvErrorCount = c.count;
        m_server.SetScript(script);
        // Connections of earlier cases remain in the server's list, so the difference is what
        // counts.
        const size_t before = m_server.Connections().size();
        TransLog log;
        Download("D2", &log);
        EXPECT_EQ(log.Msgs(), c.msgs);
        EXPECT_EQ(m_server.Connections().size() - before, c.connections);
    }
}

TEST_F(TransferTest, DroppedDownloadResumesWithTheBytesAlreadyHeld) {
    CDataServer::Script script;
    script.recvDropAfter = 10000;
    m_server.SetScript(script);
    const auto content = Pattern(30000, 3);
    m_server.SetContent(4, "D1", content);
    TransLog log;
    Download("D1", &log);
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{3, 0}}));
    // Compares all delivered bytes, not just the total. If the second connection began again at
    // byte 0, the first part would be in the log twice and this would fail.
    EXPECT_TRUE(testsupport::BytesEqual(content, log.Data()));
    EXPECT_EQ(m_server.Connections().size(), 2u);
}

TEST_F(TransferTest, SilentServerGetsHeartbeatsThenLossIsReportedAfterSecondConnection) {
    netcommon::NetTiming timing = netcommon::GetNetTiming();
    // With a heartbeat every 50 ms, about a dozen fit into the 600 ms of silence allowed before
    // the connection is given up.
    timing.dataRecvHeartbeatMs = 50;
    netcommon::SetNetTiming(timing);
    CDataServer::Script script;
    script.recvSilent = true;
    m_server.SetScript(script);
    TransLog log;
    Download("D1", &log);
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{1, 110}}));
    const auto connections = m_server.Connections();
    ASSERT_EQ(connections.size(), 2u);
    // Asks for at least one frame of type 6, since the exact number depends on how the threads are
    // scheduled.
    EXPECT_NE(std::count(connections[0].frameTypes.begin(), connections[0].frameTypes.end(), 6), 0);
}

TEST_F(TransferTest, StopEndsAWaitingTransferWithoutMessage) {
    CDataServer::Script script;
    script.recvSilent = true;
    m_server.SetScript(script);
    TransLog log;
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_DLOpenGetDevCfg(&handle, "D1"), 0);
    LINKARA_DLSetGetDCfgMsgCB(handle, &log, &TransLog::Msg);
    EXPECT_EQ(LINKARA_DLStartGetDevCfg(handle), 1);
    // A second start while the transfer is running is refused with 0, just as the second stop
    // below is.
    EXPECT_EQ(LINKARA_DLStartGetDevCfg(handle), 0);
    // Waits until the server has seen the connection, so that the stop meets a transfer waiting
    // for data and not one still asking for the address.
    ASSERT_TRUE(m_server.WaitConnections([](const auto& c) { return !c.empty() && c[0].subType == 5; }, kWaitMs));
    EXPECT_EQ(LINKARA_DLStopGetDevCfg(handle), 1);
    EXPECT_EQ(LINKARA_DLStopGetDevCfg(handle), 0);
    EXPECT_TRUE(log.Msgs().empty());
    EXPECT_EQ(LINKARA_DLCloseGetDevCfg(handle), 0);
}

TEST_F(TransferTest, UploadResumesAtTheServersOffsetAndNamesTheStoredFile) {
    const auto content = Pattern(5000, 5);
    testsupport::WriteFile(m_dir / "param.cfg", AsText(content));
    CDataServer::Script script;
    // The server claims to hold 1000 bytes already, so the client must send bytes 1000 to 4999 and
    // nothing before them.
    script.resumeOffset = 1000;
    m_server.SetScript(script);
    TransLog log;
    int serverNumber = 0;
    std::string name;
    Upload((m_dir / "param.cfg").string(), &log, &serverNumber, &name);
    EXPECT_EQ(log.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(log.Progress(), (std::vector<int>{20}));  // one chunk from byte 1000 of 5000
    EXPECT_EQ(serverNumber, 7);
    EXPECT_EQ(name, "upload1_kind3");

    const auto connections = m_server.Connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].offset, 1000u);
    // Each frame must begin where the previous one ended. Starting at 1000 and reaching 5000 shows
    // that there is no gap and no overlap.
    uint32_t next = 1000;
    for (const auto& [offset, length] : connections[0].dataFrames) {
        EXPECT_EQ(offset, next);
        next += length;
    }
    EXPECT_EQ(next, 5000u);
    ASSERT_FALSE(connections[0].frameTypes.empty());
    EXPECT_EQ(connections[0].frameTypes.back(), 14);
    const auto stored = m_server.StoredFile(name);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 5000u);
    // The first 1000 bytes were never sent on this connection, so the comparison leaves them out.
    EXPECT_TRUE(testsupport::BytesEqual(std::span(content).subspan(1000), std::span(*stored).subspan(1000)));
    // The record: kind 3 and the file size.
    ASSERT_EQ(connections[0].request.size(), 404u);
    EXPECT_EQ(connections[0].request[0], 3);
    // The size is stored with the low byte first: 5000 is 0x1388, so byte 40 holds 0x88 and byte
    // 41 holds 0x13.
    EXPECT_EQ(connections[0].request[40] | (connections[0].request[41] << 8), 5000);
}

TEST_F(TransferTest, DeviceTransferReportsProgressAndResultAndSendsNothingAfterwards) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> progress;
        uint32_t result;
        std::vector<std::pair<int, int>> msgs;
    };
    // The pairs are total and done: 200 and 50 give 25 percent. A total of 0 gives no message,
    // 0x80000000 of 0xFFFFFFFF gives 50 and needs more than 32 bits when multiplied by 100, and
    // 150 of 100 is held at 100. Result 0 becomes (2, 0), and 12 becomes (1, 12).
    const std::vector<Case> cases = {
        {{{200, 50}}, 0, {{3, 25}, {2, 0}}},
        {{{0, 10}, {0xFFFFFFFFu, 0x80000000u}, {100, 150}}, 12, {{3, 50}, {3, 100}, {1, 12}}},
    };
    for (const Case& c : cases) {
        CDataServer::Script script;
        script.progress = c.progress;
        script.deviceResult = c.result;
        m_server.SetScript(script);
        const size_t before = m_server.Connections().size();
        UpgradeFileInfo info{};
        std::strcpy(info.szName, "update_1000");
        info.nType = 1;
        info.nFileSize = 1000;
        void* handle = nullptr;
        ASSERT_EQ(LINKARA_DUOpenDevUpgrade(&handle, "D9", &info, 7, "upload1_kind1"), 0);
        TransLog log;
        EXPECT_EQ(LINKARA_DUSetDevUpMsgCB(handle, &log, &TransLog::Msg), 0);
        EXPECT_EQ(LINKARA_DUStartDevUpgrade(handle), 1);
        EXPECT_TRUE(log.WaitEnd(false));
        // Checks for a closed connection before reading it, because bytes sent after the result
        // could otherwise still be on their way.
        ASSERT_TRUE(m_server.WaitConnections(
            [&](const auto& cs) { return cs.size() == before + 1 && cs.back().closed; }, kWaitMs));
        EXPECT_EQ(log.Msgs(), c.msgs);
        const auto seen = m_server.Connections().back();
        EXPECT_EQ(seen.frameTypes, (std::vector<int>{14}));
        EXPECT_TRUE(seen.resultSent);
        EXPECT_EQ(seen.bytesAfterResult, 0u);
        EXPECT_EQ(seen.request[0], 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&seen.request[300])), "update_1000");
        EXPECT_EQ(LINKARA_DUStopDevUgprade(handle), 1);
        EXPECT_EQ(LINKARA_DUCloseDevUpgrade(handle), 0);
    }
}

TEST_F(TransferTest, UploadDroppedInTheMiddleContinuesFromTheServersBytes) {
    const auto content = Pattern(3 * 1024 * 1024 + 123, 7);
    testsupport::WriteFile(m_dir / "big.bin", AsText(content));
    // Needed before the upload starts, as several MiB pass here between the server's progress
    // frames.
    AllowLongSilence();
    CDataServer::Script script;
    script.sendDropAfter = 1024 * 1024;
    m_server.SetScript(script);
    TransLog log;
    int serverNumber = 0;
    std::string name;
    Upload((m_dir / "big.bin").string(), &log, &serverNumber, &name);
    EXPECT_EQ(log.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    const auto connections = m_server.Connections();
    ASSERT_EQ(connections.size(), 2u);
    // The second connection continues from what the server counted, not from what the client had
    // sent. Bytes lost in the drop are thus sent again.
    EXPECT_EQ(connections[1].offset, connections[0].dataBytes);
    // Not an exact value, since frames of 65519 data bytes do not end on the 1 MiB mark.
    EXPECT_GE(connections[1].offset, 1024u * 1024u);
    const auto stored = m_server.StoredFile(name);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(testsupport::BytesEqual(content, *stored));
}

TEST_F(TransferTest, UploadGoesInTheLargestFramesAndArrivesWhole) {
    // Makes 197791 bytes: three full frames at 0, 65519 and 131038, then 1234 bytes at 196557.
    const auto content = Pattern(3 * kUploadChunk + 1234, 11);
    testsupport::WriteFile(m_dir / "multi.bin", AsText(content));
    TransLog log;
    int serverNumber = 0;
    std::string name;
    Upload((m_dir / "multi.bin").string(), &log, &serverNumber, &name);
    EXPECT_EQ(log.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    const auto connections = m_server.Connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].dataFrames, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kUploadChunk},
                                                                                     {kUploadChunk, kUploadChunk},
                                                                                     {2 * kUploadChunk, kUploadChunk},
                                                                                     {3 * kUploadChunk, 1234}}));
    const auto stored = m_server.StoredFile(name);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(testsupport::BytesEqual(content, *stored));
}

// The worker reads up to 64 KiB at a time, so frames of every size arrive cut at every kind of place.
TEST_F(TransferTest, DownloadInFramesOfAnySizeArrivesWhole) {
    struct Case {
        uint32_t chunk;
        size_t size;
    };
    // No size is a multiple of its chunk, so the last frame is always shorter. With chunk 7, 20000
    // bytes give 2858 frames, the last holding one byte at offset 19999. The chunk also serves as
    // the seed, so content left from an earlier case would not match.
    for (const Case c : {Case{7, 20000}, Case{4096, 300001}, Case{65519, 1000003}}) {
        SCOPED_TRACE(c.chunk);
        CDataServer::Script script;
        script.chunkBytes = c.chunk;
        m_server.SetScript(script);
        const auto content = Pattern(c.size, c.chunk);
        m_server.SetContent(4, "D1", content);
        TransLog log;
        Download("D1", &log);
        EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{3, 0}}));
        EXPECT_TRUE(testsupport::BytesEqual(content, log.Data()));
        const auto lengths = log.Lengths();
        // Division rounded up. It is asserted because front and back below need at least one
        // entry.
        ASSERT_EQ(lengths.size(), (c.size + c.chunk - 1) / c.chunk);
        EXPECT_EQ(lengths.front(), static_cast<int>(c.chunk));
        EXPECT_EQ(log.Words().back(), static_cast<int>((lengths.size() - 1) * c.chunk));
    }
}

TEST_F(TransferTest, LargeUploadReportsMonotonicCorrectPercentages) {
    constexpr int64_t kSize = 100LL * 1024 * 1024;
    AllowLongSilence();
    {
        std::ofstream out(m_dir / "firmware.bin", std::ios::binary);
        // Writing one byte at the last position gives the file its full size without writing 100
        // MiB; the gap before it reads as zeros. The enclosing block closes the stream, so the
        // byte is in the file before the upload opens it.
        out.seekp(kSize - 1);
        out.put('\x01');
    }
    TransLog log;
    int serverNumber = 0;
    std::string name;
    Upload((m_dir / "firmware.bin").string(), &log, &serverNumber, &name);
    EXPECT_EQ(log.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    const auto progress = log.Progress();
    // 104857600 bytes in frames of 65519 make 1601 frames, each with one progress message.
    ASSERT_EQ(progress.size(), static_cast<size_t>((kSize + kUploadChunk - 1) / kUploadChunk));
    for (size_t i = 0; i < progress.size(); ++i) {
        // The percentage is that of the frame's start, rounded down: frame 16 still gives 0, frame
        // 17 gives 1 and the last one 99. The product passes 10 billion, hence the 64-bit
        // arithmetic.
        ASSERT_EQ(progress[i], static_cast<int>(static_cast<int64_t>(i) * kUploadChunk * 100 / kSize)) << i;
    }
    const auto stored = m_server.StoredFile(name);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), static_cast<size_t>(kSize));
}

TEST_F(TransferTest, FileThatShrinksAfterStartFailsInsteadOfEndingTheUpload) {
    // The first connection is refused as busy, so the worker reads the file only after the pause.
    netcommon::NetTiming timing = netcommon::GetNetTiming();
    // The pause must be long enough for the test to shorten the file before the second connection
    // begins.
    timing.dataReconnectMs = 500;
    netcommon::SetNetTiming(timing);
    CDataServer::Script script;
    script.busy = 1;
    m_server.SetScript(script);
    const auto path = m_dir / "shrinking.cfg";
    testsupport::WriteFile(path, std::string(100000, 's'));
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_ULOpenDevParamFile(&handle, path.c_str()), 0);
    TransLog log;
    LINKARA_ULSetUploadMsgCB(handle, &log, &TransLog::Msg);
    ASSERT_EQ(LINKARA_ULStartUpload(handle), 0);
    // Done after the start, when the upload has already been set up for 100000 bytes.
    std::filesystem::resize_file(path, 10);
    EXPECT_TRUE(log.WaitEnd(false));
    EXPECT_EQ(log.Finals(), (std::vector<std::pair<int, int>>{{1, 101}}));
    EXPECT_EQ(LINKARA_ULStopUpload(handle), 0);
    // An upload's stop gives 0 the first time and 1 when there is nothing left to stop, the
    // reverse of a download's.
    EXPECT_EQ(LINKARA_ULStopUpload(handle), 1);
    EXPECT_EQ(LINKARA_ULCloseUpload(handle), 0);
    const auto connections = m_server.Connections();
    ASSERT_EQ(connections.size(), 2u);
    // A frame of type 14 is the last one of a complete upload. Had it been sent here, the server
    // could take the shortened content for the whole file.
    EXPECT_EQ(std::count(connections[1].frameTypes.begin(), connections[1].frameTypes.end(), 14), 0);
    EXPECT_FALSE(m_server.StoredFile("upload1_kind3").has_value());
}

TEST_F(TransferTest, ConfigurationWriteThenReadRoundTrips) {
    m_server.SetContent(4, "D1", std::vector<uint8_t>{'o', 'l', 'd'});
    TransLog before;
    Download("D1", &before);
    EXPECT_EQ(AsText(before.Data()), "old");

    const std::string written = "[video]\nchannels=4\n";
    testsupport::WriteFile(m_dir / "dev.cfg", written);
    TransLog uploadLog;
    int serverNumber = 0;
    std::string name;
    Upload((m_dir / "dev.cfg").string(), &uploadLog, &serverNumber, &name);
    // Asserted, because the configuration write below needs the number and name from a finished
    // upload.
    ASSERT_EQ(uploadLog.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));

    void* handle = nullptr;
    // The write does not send the file itself. It names the device and the file stored by the
    // upload, which the server then makes the device's configuration.
    ASSERT_EQ(LINKARA_ULOpenSetDevCfg(&handle, "D1", serverNumber, name.c_str()), 0);
    TransLog setLog;
    EXPECT_EQ(LINKARA_ULSetSetDCfgMsgCB(handle, &setLog, &TransLog::Msg), 0);
    EXPECT_EQ(LINKARA_ULStartSetDevCfg(handle), 1);
    EXPECT_TRUE(setLog.WaitEnd(false));
    EXPECT_EQ(setLog.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(LINKARA_ULStopSetDevCfg(handle), 1);
    EXPECT_EQ(LINKARA_ULCloseSetDevCfg(handle), 0);

    TransLog after;
    Download("D1", &after);
    EXPECT_EQ(AsText(after.Data()), written);
}

// The whole platform: the address request goes to the user server the login learnt, which hands it to the
// data server.
class TransferLoginTest : public SimLoginTest {};

TEST_F(TransferLoginTest, ConfigurationRoundTripThroughTheUserServer) {
    Begin(2);
    CDataServer& data = m_sim->Data();
    data.SetContent(4, "D1", std::vector<uint8_t>{'o', 'l', 'd'});
    TransLog before;
    // One handle variable serves all three transfers, so each is closed before the next open
    // overwrites it.
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_DLOpenGetDevCfg(&handle, "D1"), 0);
    LINKARA_DLSetGetDCfgMsgCB(handle, &before, &TransLog::Msg);
    LINKARA_DLSetGetDCfgDataCB(handle, &before, &TransLog::Data);
    ASSERT_EQ(LINKARA_DLStartGetDevCfg(handle), 1);
    ASSERT_TRUE(before.WaitEnd(true));
    EXPECT_EQ(before.Msgs(), (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(AsText(before.Data()), "old");
    LINKARA_DLCloseGetDevCfg(handle);

    testsupport::WriteFile(m_logDir / "dev.cfg", "new");
    TransLog upload;
    ASSERT_EQ(LINKARA_ULOpenDevParamFile(&handle, (m_logDir / "dev.cfg").c_str()), 0);
    LINKARA_ULSetUploadMsgCB(handle, &upload, &TransLog::Msg);
    ASSERT_EQ(LINKARA_ULStartUpload(handle), 0);
    ASSERT_TRUE(upload.WaitEnd(false));
    EXPECT_EQ(upload.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    int serverNumber = 0;
    char name[260];
    // Read before the close, while the handle can still be asked for its result.
    EXPECT_EQ(LINKARA_ULGetDestFileName(handle, &serverNumber, name), 0);
    LINKARA_ULCloseUpload(handle);

    TransLog set;
    ASSERT_EQ(LINKARA_ULOpenSetDevCfg(&handle, "D1", serverNumber, name), 0);
    LINKARA_ULSetSetDCfgMsgCB(handle, &set, &TransLog::Msg);
    ASSERT_EQ(LINKARA_ULStartSetDevCfg(handle), 1);
    ASSERT_TRUE(set.WaitEnd(false));
    EXPECT_EQ(set.Finals(), (std::vector<std::pair<int, int>>{{2, 0}}));
    LINKARA_ULCloseSetDevCfg(handle);
    // Looks at the server's content directly instead of downloading it again, so the check does
    // not depend on a fourth transfer.
    EXPECT_EQ(AsText(data.Content(4, "D1")), "new");
}
