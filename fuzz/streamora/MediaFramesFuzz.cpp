// A media connection fed what a media server sends a channel: the 48-byte connect reply (in pieces), then
// stream frames. Status frames become messages; every other frame goes to the channel family the input picks:
// live audio, talk-back, broadcast, snapshot (its pieces assembled by a timed-snapshot task), the transparent
// query, playback, and a playback download that writes the frames to its record file. The connection sends
// into the void (no socket); what the callbacks get must be readable whole.
//
// Input: a control byte (the family, and the size of the blocks the bytes arrive in), then the server's bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "IOBroadcast.h"
#include "IOQueryTransparent.h"
#include "IORealAudio.h"
#include "IOSnapshot.h"
#include "IOTalkback.h"
#include "MediaConn.h"
#include "Playback.h"
#include "SnapTask.h"

using namespace streamora;

namespace {

constexpr int kFamilies = 7;

int g_fd = -1;
std::string g_path;
CSnapTask* g_task = nullptr;
// One connection per family, made once: allocating a receive buffer of a few hundred KB per input would cost
// more than the input. Each input starts it afresh, which empties its buffer.
CMediaConn* g_connections[kFamilies] = {};

struct Seen {
    size_t bytes = 0;
    int messages = 0;
};

void Touch(Seen* seen, const void* pData, int nLength) {
    Check(pData != nullptr && nLength >= 0);
    const auto* p = static_cast<const uint8_t*>(pData);
    seen->bytes += static_cast<size_t>(nLength);
    if (nLength > 0) seen->bytes += p[0] + p[nLength - 1];
}

void OnMessage(int /*nCode*/, void* pUser) {
    ++static_cast<Seen*>(pUser)->messages;
}

void OnData(const unsigned char* pData, int nLength, int, int, int, void* pUser) {
    Touch(static_cast<Seen*>(pUser), pData, nLength);
}

void OnQueryData(const void* pData, int nLength, void* pUser) {
    Touch(static_cast<Seen*>(pUser), pData, nLength);
}

void OnPiece(const void* pPiece, int nLength, int nOffset, void* pUser) {
    Check(nOffset >= 0 &&
          static_cast<uint64_t>(nOffset) + static_cast<uint64_t>(nLength) <= CIOSnapshot::kMaxPictureBytes);
    Touch(static_cast<Seen*>(pUser), pPiece, nLength);
    g_task->StorePiece(pPiece, nLength, nOffset);
}

// The receive buffer size of the family's channels.
int BufferBytes(int family) {
    constexpr int kBytes[kFamilies] = {
        CIORealAudio::kRecvBufferBytes, CIOTalkback::kRecvBufferBytes,         CIOTalkback::kRecvBufferBytes,
        CIOSnapshot::kRecvBufferBytes,  CIOQueryTransparent::kRecvBufferBytes, CPlayback::kRecvBufferBytes,
        CPlayback::kRecvBufferBytes};
    return kBytes[family];
}

std::unique_ptr<CIOChannel> MakeChannel(int family, Seen& seen) {
    switch (family) {
        case 0:
            return std::make_unique<CIORealAudio>();
        case 1:
            return std::make_unique<CIOTalkback>();
        case 2: {
            auto channel = std::make_unique<CIOBroadcast>();
            channel->AddDevice("D1", 1);
            return channel;
        }
        case 3: {
            auto channel = std::make_unique<CIOSnapshot>();
            channel->SetSnapDataCallback(&seen, OnPiece);
            return channel;
        }
        case 4: {
            auto channel = std::make_unique<CIOQueryTransparent>();
            channel->SetDataCallback(&seen, OnQueryData);
            return channel;
        }
        default: {
            auto channel = std::make_unique<CPlayback>();
            if (family == 6) {
                // The library is not running here, so the channel does not start; the download's file is open
                // and written all the same.
                SearchFileRecord record{};
                std::strcpy(record.szFile, "/record/D1/H20261213-093000.mdvx");
                std::strcpy(record.szDevIdno, "D1");
                Check(ftruncate(g_fd, 0) == 0);
                channel->StartDown(record, 0, 0, 0, 0, g_path.c_str(), 0);
            }
            return channel;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    g_fd = memfd_create("media-frames-fuzz", MFD_CLOEXEC);
    if (g_fd < 0) std::abort();
    g_path = "/proc/self/fd/" + std::to_string(g_fd);
    g_task = new CSnapTask(nullptr, "D1", 1, 60, 0, 0);  // never run: only its picture buffer is used
    for (int family = 0; family < kFamilies; ++family) {
        g_connections[family] = new CMediaConn;
        Check(g_connections[family]->AllocBuffer(BufferBytes(family)));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int family = data[0] % kFamilies;
    const size_t block = 1 + (data[0] / kFamilies) * 181;

    Seen seen;
    std::unique_ptr<CIOChannel> channel = MakeChannel(family, seen);
    channel->SetMsgCallback(&seen, OnMessage);
    channel->SetDataCallback(&seen, OnData);
    CMediaConn* connection = g_connections[family];
    connection->Attach(channel.get());
    connection->ConnectWithoutSocket();
    for (size_t at = 1; at < size; at += block) {
        const size_t n = std::min(block, size - at);
        connection->ProcRecvData(data + at, static_cast<int>(n), 0, nullptr);
    }
    connection->Detach();
    channel.reset();
    return seen.bytes == SIZE_MAX ? 1 : 0;
}
