#include "netcommon/NetRequest.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/ThreadWrapper.h"
#include "netcommon/Wire.h"

namespace netcommon {

namespace {

constexpr size_t kReplyReadBytes = 65536;  // the most one read of a reply takes
constexpr size_t kReplyFirstPartBytes = 16u * 1024u * 1024u;

std::vector<uint8_t> BuildMessage(const NetRequest& request, uint16_t sequence) {
    std::vector<uint8_t> message(kCtrlHeaderSize + request.bodyLength, 0);
    CCtrlHeader::Build(message.data(), request.mainType, request.subType,
                       static_cast<uint32_t>(kCtrlHeaderSize + request.bodyLength),
                       request.session != nullptr ? request.session : "", sequence);
    if (request.bodyLength > 0 && request.body != nullptr) {
        std::memcpy(message.data() + kCtrlHeaderSize, request.body, request.bodyLength);
    }
    return message;
}

// Asks for huge pages under a reply's reservation: a fleet's device list fills hundreds of MiB of fresh pages, and at
// 4 KiB each their faults are a good part of its download. Only advice: without huge pages nothing changes.
void AdviseHugePages(std::vector<uint8_t>& reply) {
    const uintptr_t pageBytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(reply.data()) + pageBytes - 1) & ~(pageBytes - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(reply.data()) + reply.capacity()) & ~(pageBytes - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void ClearOuts(uint8_t* outResult, std::vector<uint8_t>* outReply) {
    if (outResult != nullptr) *outResult = 0;
    if (outReply != nullptr) outReply->clear();
}

// The bytes of a reply as they come, in parts that each take as much as all before them together (the first
// kReplyFirstPartBytes), up to the announced length: a false length costs about twice what arrived, and nothing is
// moved while the socket is read (moving hundreds of MiB in one go stalls the reading for seconds, long enough for a
// server to give up sending). The parts are joined once the reply is whole. The first part and the whole come from
// the heap as any reply's; the parts between are mapped on their own, so that their end leaves the C library's
// threshold for mapping large blocks as it was (freeing a mapped block of up to 32 MiB raises it, and the blocks
// below it that the program takes afterwards come from the heap instead).
struct ReplyParts {
    struct Mapped {
        uint8_t* data;
        size_t capacity;
        size_t size;
    };
    size_t length = 0;  // announced
    size_t held = 0;
    std::vector<uint8_t> first;
    std::vector<Mapped> later;

    ReplyParts() = default;
    ReplyParts(const ReplyParts&) = delete;
    ReplyParts& operator=(const ReplyParts&) = delete;
    ~ReplyParts() { Release(); }

    void Release() {
        for (const Mapped& part : later) munmap(part.data, part.capacity);
        later.clear();
        first = {};
    }

    // Keeps what fits the announced length. Throws std::bad_alloc when no part can be had.
    void Add(const uint8_t* bytes, size_t count) {
        count = std::min(count, length - held);
        if (count > 0 && held == 0) first.reserve(std::min(length, kReplyFirstPartBytes));
        while (count > 0) {
            size_t take = std::min(count, first.capacity() - first.size());
            if (take > 0) {
                first.insert(first.end(), bytes, bytes + take);
            } else {
                if (later.empty() || later.back().size == later.back().capacity) Map(std::min(length - held, held));
                Mapped& part = later.back();
                take = std::min(count, part.capacity - part.size);
                std::memcpy(part.data + part.size, bytes, take);
                part.size += take;
            }
            bytes += take;
            count -= take;
            held += take;
        }
    }

    std::vector<uint8_t> Join() {
        if (later.empty()) return std::move(first);
        std::vector<uint8_t> whole;
        whole.reserve(held);
        AdviseHugePages(whole);
        whole.insert(whole.end(), first.begin(), first.end());
        first = {};
        for (const Mapped& part : later) {
            whole.insert(whole.end(), part.data, part.data + part.size);
            munmap(part.data, part.capacity);  // each part goes once copied: the reply is held about once over
        }
        later.clear();
        return whole;
    }

    // A later part of that many bytes, mapped on its own.
    void Map(size_t capacity) {
        later.reserve(later.size() + 1);
        void* data = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) throw std::bad_alloc();
        madvise(data, capacity, MADV_HUGEPAGE);
        later.push_back({static_cast<uint8_t*>(data), capacity, 0});
    }
};

// Reads the reply to a request sent on s: 0 with its result byte and its whole body in reply, 1 on a failure it
// logged. Throws std::bad_alloc when no memory holds what came.
int ReadReply(int s, const NetRequest& request, DWORD nReadTimeoutMs, int nStopFd, uint8_t& result, ReplyParts& reply) {
    std::vector<uint8_t> head;  // the first bytes until a whole header is held
    bool haveHeader = false;
    std::vector<uint8_t> block(kReplyReadBytes);
    bool full = false;  // the last read filled the block: more is probably queued, so read before waiting
    for (;;) {
        int n = full ? RecvOnce(s, block.data(), block.size()) : -1;
        int ready = 1;
        if (n < 0) {
            ready = WaitSocket(s, 0, nReadTimeoutMs, nStopFd);
            n = ready > 0 ? RecvOnce(s, block.data(), block.size()) : -1;
        }
        if (n <= 0) {
            // A stop says nothing: the caller asked for it.
            if (ready != kWaitStopped) {
                CLogWriter::GetInstance()->Print(
                    2, "reply %u/%u: %s after %zu bytes", request.mainType, request.replySubType,
                    ready == 0 ? "nothing more came in time" : "the connection ended", head.size() + reply.held);
            }
            return 1;
        }
        full = n == static_cast<int>(block.size());
        const uint8_t* bytes = block.data();
        size_t count = static_cast<size_t>(n);
        if (!haveHeader) {
            // A header split over two reads is gathered before it is judged.
            const size_t take = std::min(count, kCtrlHeaderSize - head.size());
            head.insert(head.end(), bytes, bytes + take);
            bytes += take;
            count -= take;
            if (head.size() < kCtrlHeaderSize) continue;
            if (!CCtrlHeader::IsReply(head, request.mainType, request.replySubType, request.maxReplyLength)) {
                if (CCtrlHeader::IsReply(head, request.mainType, request.replySubType, UINT32_MAX)) {
                    CLogWriter::GetInstance()->Print(2, "reply %u/%u announces %u bytes, more than the %u allowed",
                                                     request.mainType, request.replySubType, ReadU32(&head[8]),
                                                     request.maxReplyLength);
                }
                return 1;
            }
            result = head[4];
            reply.length = ReadU32(&head[8]) - kCtrlHeaderSize;
            haveHeader = true;
        }
        reply.Add(bytes, count);
        if (reply.held >= reply.length) return 0;
    }
}

}  // namespace

int NetRequestTcp(const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply, const char* host,
                  unsigned short port, int nStopFd) {
    ClearOuts(outResult, outReply);
    const NetTiming timing = GetNetTiming();
    int s = kNoSocket;
    if (ConnectToHost(&s, host, port, timing.oneShotConnectMs, nStopFd) != 0) return 1;
    const int result =
        NetRequestTcpOn(s, request, outResult, outReply, timing.oneShotTcpSendMs, timing.oneShotTcpReadMs, nStopFd);
    CloseSocket(s);
    return result;
}

int NetRequestTcpOn(int s, const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply,
                    DWORD nSendTimeoutMs, DWORD nReadTimeoutMs, int nStopFd) {
    ClearOuts(outResult, outReply);
    SetSocketRecvBuffer(s, kOneShotBufferBytes);
    SetSocketSendBuffer(s, kOneShotBufferBytes);
    const std::vector<uint8_t> message = BuildMessage(request, 0);
    if (const int sent = SendAll(s, message.data(), message.size(), nSendTimeoutMs, nStopFd);
        sent != static_cast<int>(message.size())) {
        CLogWriter::GetInstance()->Print(2, "request %u/%u: %d of %zu bytes sent (closed, stopped or %u ms passed)",
                                         request.mainType, request.subType, sent, message.size(), nSendTimeoutMs);
        return 1;
    }

    uint8_t result = 0;
    ReplyParts reply;
    std::vector<uint8_t> whole;
    // Memory running out (a limit on the process, a length no machine holds) fails this request, not the program.
    try {
        if (ReadReply(s, request, nReadTimeoutMs, nStopFd, result, reply) != 0) {
            ClearOuts(outResult, outReply);
            return 1;
        }
        whole = reply.Join();
    } catch (const std::bad_alloc&) {
        const size_t came = reply.held;
        reply.Release();  // what it held goes before the line is written
        CLogWriter::GetInstance()->Print(2, "reply %u/%u: no memory to hold it (%zu of the %zu bytes announced came)",
                                         request.mainType, request.replySubType, came, reply.length);
        ClearOuts(outResult, outReply);
        return 1;
    }
    if (outResult != nullptr) *outResult = result;
    if (outReply != nullptr) *outReply = std::move(whole);
    return 0;
}

int NetRequestUdp(const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply, const char* host,
                  unsigned short port, int nStopFd) {
    ClearOuts(outResult, outReply);
    int s = kNoSocket;
    if (CreateUdpSocket(&s) != 0) return 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ResolveHostIPv4(host, &address.sin_addr);
    const int result = NetRequestUdpTo(s, request, outResult, outReply, address, nStopFd);
    CloseSocket(s);
    return result;
}

int NetRequestUdpTo(int s, const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply,
                    const sockaddr_in& address, int nStopFd) {
    ClearOuts(outResult, outReply);
    SetSocketRecvBuffer(s, kOneShotBufferBytes);
    SetSocketSendBuffer(s, kOneShotBufferBytes);
    const NetTiming timing = GetNetTiming();
    const std::vector<uint8_t> message = BuildMessage(request, request.sequence);
    if (SendToWithTimeout(s, message.data(), message.size(), address, timing.oneShotUdpSendMs, nStopFd) !=
        static_cast<int>(message.size())) {
        return 1;
    }
    uint8_t datagram[kMaxDatagramBytes];
    sockaddr_in from{};
    const int n = RecvFromWithTimeout(s, datagram, sizeof datagram, &from, timing.oneShotUdpReplyMs, nStopFd);
    if (n <= 0) return 1;
    // A reply counts only from the address the request went to.
    if (from.sin_addr.s_addr != address.sin_addr.s_addr || from.sin_port != address.sin_port) return 1;
    const std::span<const uint8_t> received(datagram, static_cast<size_t>(n));
    if (!CCtrlHeader::IsReplyDatagram(received, request.mainType, request.replySubType)) return 1;
    if (outResult != nullptr) *outResult = datagram[4];
    if (outReply != nullptr) outReply->assign(datagram + kCtrlHeaderSize, datagram + n);
    return 0;
}

int ConnectToAny(int* out, const std::vector<std::string>& list, unsigned short port, const CThreadWrapper* worker) {
    const NetTiming timing = GetNetTiming();
    const int stopFd = worker != nullptr ? worker->StopFd() : -1;
    for (const std::string& address : list) {
        if (worker != nullptr && worker->IsStopSet()) break;
        if (ConnectToHost(out, address.c_str(), port, timing.connectAnyMs, stopFd) == 0) return 0;
    }
    *out = kNoSocket;
    return 1;
}

}  // namespace netcommon
