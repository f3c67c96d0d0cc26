#include "DataServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

using namespace platsim;
using namespace netcommon;

namespace {

constexpr DWORD kWaitMs = 15000;

// A sending transfer as it goes over the wire: the connection request (kind 3), data frames of these sizes at
// consecutive offsets (garbage without a marker after the second one), the end frame. The data goes to data.
std::vector<uint8_t> SendStream(const std::vector<uint32_t>& frameSizes, std::vector<uint8_t>* data) {
    std::vector<uint8_t> stream(kCtrlHeaderSize + 404, 0);
    CCtrlHeader::Build(stream.data(), 3, 7, static_cast<uint32_t>(stream.size()), nullptr, 0);
    WriteU32(&stream[kCtrlHeaderSize], 3);
    uint32_t offset = 0;
    for (size_t i = 0; i < frameSizes.size(); ++i) {
        const size_t at = stream.size();
        stream.resize(at + kDataFrameHeadSize + frameSizes[i]);
        CStreamFrame::BuildData(&stream[at], frameSizes[i], 16, offset);
        for (uint32_t n = 0; n < frameSizes[i]; ++n) {
            const auto byte = static_cast<uint8_t>((offset + n) * 131u + ((offset + n) >> 9));
            stream[at + kDataFrameHeadSize + n] = byte;
            data->push_back(byte);
        }
        offset += frameSizes[i];
        if (i == 1) stream.insert(stream.end(), {'x', 'y', 'z'});
    }
    const size_t at = stream.size();
    stream.resize(at + kStreamFrameHeadSize);
    CStreamFrame::Build(&stream[at], kFrameAllSent, kStreamFrameHeadSize);
    return stream;
}

}  // namespace

// The server parses each block where it lies and keeps only a frame cut by a block's end: whatever the sizes of
// the blocks the bytes arrive in, the upload is stored whole.
TEST(DataServerTest, UploadInBlocksOfAnySizeIsStoredWhole) {
    std::vector<uint8_t> data;
    const std::vector<uint8_t> stream = SendStream({65519, 3, 40000, 65519, 1}, &data);
    struct Case {
        const char* name;
        size_t block;  // 0: the whole stream in one send
    };
    for (const Case c :
         {Case{"bytes", 1}, Case{"inside heads", 7}, Case{"odd", 4099}, Case{"a read", 65536}, Case{"whole", 0}}) {
        SCOPED_TRACE(c.name);
        CDataServer server;
        ASSERT_TRUE(server.Start());
        int s = kNoSocket;
        ASSERT_EQ(ConnectToHost(&s, "127.0.0.1", server.DataPort(), 5000), 0);
        int noDelay = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        const size_t block = c.block == 0 ? stream.size() : c.block;
        // Single bytes only across the request and the first frame's head; the pauses let the server read each
        // block on its own.
        for (size_t at = 0; at < stream.size();) {
            const size_t n =
                std::min(at < kCtrlHeaderSize + 404 + 24 ? block : std::max<size_t>(block, 4099), stream.size() - at);
            ASSERT_EQ(SendAll(s, &stream[at], n, 5000), static_cast<int>(n));
            at += n;
            if (n < 65536) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(server.WaitConnections(
            [](const auto& seen) { return seen.size() == 1 && seen[0].ended && seen[0].resultSent; }, kWaitMs));
        const auto seen = server.Connections()[0];
        EXPECT_EQ(seen.frameTypes, (std::vector<int>{16, 16, 16, 16, 16, 14}));
        EXPECT_EQ(seen.dataBytes, data.size());
        const auto stored = server.StoredFile("upload1_kind3");
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(*stored == data);
        CloseSocket(s);
        server.Stop();
    }
}
