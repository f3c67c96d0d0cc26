/*
 * Acts as a recording server on loopback, answering address requests by UDP and searches,
 * downloads and playbacks by TCP on the same port number. One thread serves the UDP socket and
 * another accepts connections, giving each its own worker, where Serve reads a single request,
 * records it and hands it to the matching handler. Handlers copy the script and the file data they
 * need under m_lock, then send without holding it. The accept thread's stop descriptor also ends
 * the workers' waits, so that thread must be stopped before the workers are joined.
 */
#include "RecordServer.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

#include "WholeSend.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {
constexpr size_t kHeader = 48;
constexpr size_t kFoundSize = 316;
constexpr uint32_t kMaxRequest = 4096;
constexpr uint32_t kFileDataKind = 2;  // word 12 of a download's data frames

// Reads exactly n bytes; false on close, error, time-out or stop.
bool ReadExact(int s, uint8_t* p, size_t n, int stopFd) {
    size_t got = 0;
    while (got < n) {
        // The 10-second limit applies to each receive, not to the whole read. With n of 0 the loop
        // is skipped and the result is true, which lets a request without a body through.
        const int r = RecvWithTimeout(s, p + got, n - got, 10000, stopFd);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// What a search asks for. A file without a type or channels is found by every type or channel; a span that
// ends before it begins finds files of any time.
struct SearchAsk {
    std::string devIdno;
    int year = 0, month = 0, day = 0;
    int fileType = 0;
    int channel = -1;
    int64_t begin = 0, end = 86399;

    bool Finds(const CRecordServer::File& file) const {
        if (file.devIdno != devIdno || file.year != year || file.month != month || file.day != day) return false;
        if (fileType != 0 && file.fileType != 0 && file.fileType != fileType) return false;
        // Bit n of the mask stands for channel n: mask 5 holds channels 0 and 2. Channels from 32
        // up are refused before the shift, because shifting by the width of the type or more is
        // undefined.
        if (channel >= 0 && file.channelMask != 0 && (channel >= 32 || (file.channelMask >> channel & 1u) == 0))
            return false;
        // Both ends count as inside: a file of seconds 100 to 200 is found by the span 200 to 300,
        // but not by 201 to 300.
        return begin > end || (file.endSeconds >= begin && file.begSeconds <= end);
    }
};

// A device search: type 2 (channel at 36, date at 40, record type and file type as 16-bit words at 52 and 54,
// begin and end seconds at 56 and 60) or type 7 (begin date and second from 40, end date and second from 56,
// file type at 74; an end on a later day covers the rest of the asked day).
SearchAsk DeviceSearchAsk(const std::vector<uint8_t>& body) {
    // The offsets are read without a size check and reach byte 75; Serve lets only bodies of at
    // least 364 bytes come here.
    SearchAsk ask;
    ask.devIdno = ReadText(&body[4], 32);
    ask.channel = static_cast<int32_t>(ReadU32(&body[36]));
    ask.year = static_cast<int>(ReadU32(&body[40]));
    ask.month = static_cast<int>(ReadU32(&body[44]));
    ask.day = static_cast<int>(ReadU32(&body[48]));
    if (ReadU32(body.data()) == 7) {
        ask.fileType = ReadU16(&body[74]);
        ask.begin = ReadU32(&body[52]);
        // The 12 bytes compared are year, month and day as three 32-bit words. When they match,
        // the end second at 68 holds; otherwise the span runs to 86399, the last second of the
        // day.
        ask.end = std::memcmp(&body[40], &body[56], 12) == 0 ? ReadU32(&body[68]) : 86399;
    } else {
        ask.fileType = ReadU16(&body[54]);
        ask.begin = ReadU32(&body[56]);
        ask.end = ReadU32(&body[60]);
    }
    return ask;
}

// A server search: the sub type names the file type (7 and 16 pictures, 9 and 5 recordings); the body holds
// the IDNO, the channel at 32 and two times (year, month, -, day, hour, minute, second as 16-bit words) at 40
// and 56.
SearchAsk ServerSearchAsk(uint16_t sub, std::span<const uint8_t> body) {
    // The last field read ends at byte 70, so callers must check for 72 bytes first.
    SearchAsk ask;
    ask.devIdno = ReadText(body.data(), 32);
    ask.channel = static_cast<int32_t>(ReadU32(&body[32]));
    ask.year = ReadU16(&body[40]);
    ask.month = ReadU16(&body[42]);
    ask.day = ReadU16(&body[46]);
    // Pictures become file type 1 and recordings type 2. Any other sub type gives 0, which Finds
    // takes as no limit on the type.
    ask.fileType = sub == 7 || sub == 16 ? 1 : sub == 9 || sub == 5 ? 2 : 0;
    auto second = [&](size_t at) {
        // Gives the second of the day: 1 hour, 30 minutes and 15 seconds make 3600 + 1800 + 15 =
        // 5415.
        return ReadU16(&body[at + 8]) * 3600 + ReadU16(&body[at + 10]) * 60 + ReadU16(&body[at + 12]);
    };
    ask.begin = second(40);
    // A span that ends on a later day covers the rest of the asked day.
    const bool sameDay = std::memcmp(&body[40], &body[56], 8) == 0;
    // The eight bytes compared include the unused word between month and day, so that word must
    // match as well for the end time to be used.
    ask.end = sameDay ? second(56) : 86399;
    return ask;
}
}  // namespace

CRecordServer::CRecordServer() = default;

CRecordServer::~CRecordServer() {
    Stop();
}

bool CRecordServer::Start() {
    // TCP binds to port 0, so the system picks a number, and UDP must then get the same one. If
    // UDP cannot have it, both sockets are closed and a new number is tried, up to 20 times. A
    // failed TCP bind or listen gives up at once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        m_tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        SetSocketReuseAddr(m_tcp);
        sockaddr_in address = LoopbackAddress(0);
        if (::bind(m_tcp, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_tcp, 16) != 0) {
            ::close(m_tcp);
            m_tcp = -1;
            return false;
        }
        m_port = BoundPort(m_tcp);
        m_udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        address = LoopbackAddress(m_port);
        if (::bind(m_udp, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        // The UDP port of that number is taken: try another number.
        ::close(m_udp);
        ::close(m_tcp);
        m_udp = m_tcp = -1;
    }
    // After 20 failed attempts both descriptors are -1 and no thread has been started.
    if (m_tcp < 0) return false;
    // With a non-blocking listener, a client that leaves between the wait and the accept cannot
    // leave the accept thread stuck in accept4.
    SetSocketNonBlocking(m_tcp);
    SetSocketNonBlocking(m_udp);
    // The threads start last because their routines read m_tcp, m_udp and m_port without a lock.
    m_udpThread.Start(&UdpRoutine, this);
    m_acceptThread.Start(&AcceptRoutine, this);
    return true;
}

void CRecordServer::Stop() {
    m_udpThread.Stop(INFINITE);
    m_acceptThread.Stop(INFINITE);  // its stop descriptor also ends every connection's waits
    // Only the accept thread adds workers, so the list is complete once that thread has ended. The
    // joins run without m_lock, since a worker may still need that lock to finish. The sockets are
    // closed when no thread uses them any more.
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        workers.swap(m_workers);
    }
    for (auto& worker : workers) worker.join();
    if (m_udp >= 0) ::close(m_udp);
    if (m_tcp >= 0) ::close(m_tcp);
    m_udp = m_tcp = -1;
}

void CRecordServer::SetScript(const Script& script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = script;
    // Arms the scripted drop again, so the next download under the new script can be cut once.
    m_bDropped = false;
}

void CRecordServer::AddFile(const File& file) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_files.push_back(file);
    // The content's length replaces the size the caller gave, so searches report what a download
    // will deliver.
    if (file.content) m_files.back().sizeBytes = static_cast<uint32_t>(file.content->size());
}

void CRecordServer::AddCatalogue(DeviceCatalogue catalogue) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_catalogues.push_back(std::move(catalogue));
}

std::vector<CRecordServer::File> CRecordServer::FilesOf(const std::string& devIdno) const {
    std::vector<File> files;
    std::vector<DeviceCatalogue> catalogues;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const File& file : m_files)
            if (file.devIdno == devIdno) files.push_back(file);
        // The catalogues are copied so that they can run after the lock is released; a long list
        // being made does not hold up other connections.
        catalogues = m_catalogues;
    }
    for (const DeviceCatalogue& catalogue : catalogues) {
        std::vector<File> made = catalogue(devIdno);
        files.insert(files.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
    return files;
}

// Added files win over catalogues. Among added files of the same name the last one counts, within
// a catalogue the first. The result points into m_files or into *made, so it is valid only while
// the caller holds m_lock and leaves *made unchanged.
const CRecordServer::File* CRecordServer::FindFile(const std::string& name, const std::string& devIdno,
                                                   std::vector<File>* made) const {
    // The caller holds m_lock, and the catalogues below run under it. The mutex is not recursive,
    // so a catalogue must not call a method of this server that locks.
    const File* found = nullptr;
    for (const File& file : m_files)
        if (file.name == name) found = &file;
    if (found != nullptr) return found;
    for (const DeviceCatalogue& catalogue : m_catalogues) {
        *made = catalogue(devIdno);
        for (const File& file : *made)
            if (file.name == name) return &file;
    }
    return nullptr;
}

void CRecordServer::SetFileSource(FileSource source) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fileSource = std::move(source);
}

std::vector<CRecordServer::Request> CRecordServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

bool CRecordServer::WaitRequests(const std::function<bool(const std::vector<Request>&)>& pred, DWORD nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate runs with m_lock held, so it must look only at the list it is given; calling
    // Requests() or Controls() from it would lock twice. If it already holds on entry, there is no
    // wait.
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return pred(m_requests); });
}

void CRecordServer::Record(Request request) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.push_back(std::move(request));
    m_changed.notify_all();
}

namespace {
constexpr uint64_t kContentStep = 0x9E3779B97F4A7C15ull;

uint32_t ContentSeed(const std::string& name) {
    uint32_t seed = 2166136261u;
    // Each character is mixed in by exclusive-or and a multiplication that wraps at 32 bits, so a
    // name gives the same seed each time. The cast keeps characters above 127 from being
    // sign-extended.
    for (char c : name) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    return seed;
}

// The content byte at offset o is the top byte of (o + seed) * kContentStep; going on by one byte adds the step.
void FillContent(uint32_t seed, uint64_t from, uint8_t* out, size_t n) {
    // Unsigned arithmetic wraps modulo 2^64, so stepping stays exact after an overflow. A byte
    // therefore depends on the name and its offset alone, and pieces of any size join up to the
    // same file.
    uint64_t value = (from + seed) * kContentStep;
    for (size_t i = 0; i < n; ++i, value += kContentStep) out[i] = static_cast<uint8_t>(value >> 56);
}
}  // namespace

uint8_t CRecordServer::ContentByte(const std::string& name, uint64_t offset) {
    uint8_t byte = 0;
    FillContent(ContentSeed(name), offset, &byte, 1);
    return byte;
}

std::vector<uint8_t> CRecordServer::Content(const std::string& name, uint64_t from, size_t n) {
    std::vector<uint8_t> bytes(n);
    FillContent(ContentSeed(name), from, bytes.data(), n);
    return bytes;
}

std::vector<uint8_t> CRecordServer::FoundRecord(const File& file) {
    // Starting from zeros leaves bytes 264 to 295, which are not set below, at 0. The last word,
    // at 312, ends exactly at the record size of 316.
    std::vector<uint8_t> r(kFoundSize, 0);
    WriteText(r.data(), 252, file.name, 251);
    WriteU32(&r[252], file.value252);
    WriteU32(&r[256], file.begSeconds);
    WriteU32(&r[260], file.endSeconds);
    WriteU32(&r[296], file.value296);
    WriteU32(&r[300], file.sizeBytes);
    WriteU32(&r[304], file.value304);
    WriteU32(&r[308], file.value308);
    WriteU32(&r[312], file.value312);
    return r;
}

DWORD CRecordServer::UdpRoutine(void* self) {
    auto* pThis = static_cast<CRecordServer*>(self);
    uint8_t buffer[2048];
    while (!pThis->m_udpThread.IsStopSet()) {
        sockaddr_in from{};
        const int n =
            RecvFromWithTimeout(pThis->m_udp, buffer, sizeof buffer, &from, INFINITE, pThis->m_udpThread.StopFd());
        if (n == kWaitStopped) break;
        // The cast makes this a signed comparison, so negative error results are skipped along
        // with datagrams too short for a header.
        if (n < static_cast<int>(kHeader)) continue;
        if (auto reply = pThis->AnswerAddress(std::span<const uint8_t>(buffer, static_cast<size_t>(n))))
            SendToWithTimeout(pThis->m_udp, reply->data(), reply->size(), from, 1000);
    }
    return 0;
}

std::optional<std::vector<uint8_t>> CRecordServer::AnswerAddress(std::span<const uint8_t> datagram) {
    if (datagram.size() < kHeader) return std::nullopt;
    Request request;
    request.udp = true;
    request.mainType = datagram[5];
    request.subType = ReadU16(&datagram[6]);
    request.bytes.assign(datagram.begin(), datagram.end());
    // Recorded before the filter below, so a request that gets no answer still shows up in
    // Requests().
    Record(request);
    // Sub types 1 and 18 are answered with the next number, 2 and 19.
    if (request.mainType != 3 || (request.subType != 1 && request.subType != 18)) return std::nullopt;
    uint8_t result;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        result = m_script.addrResult;
    }
    // The reply is 48 + 208 = 256 bytes. It carries the address record whatever the scripted
    // result is, and it repeats the request's 16-bit word at offset 2.
    std::vector<uint8_t> reply(kHeader + 208, 0);
    CCtrlHeader::Build(reply.data(), 3, static_cast<uint16_t>(request.subType + 1), static_cast<uint32_t>(reply.size()),
                       nullptr, ReadU16(&datagram[2]));
    reply[4] = result;
    WriteU32(&reply[kHeader], 7);
    ServerAddrRecord record;
    record.first = "localhost";
    record.second = "127.0.0.1";
    // The TCP listener has this same number, so a client that follows the answer arrives at
    // AcceptRoutine.
    record.port = m_port;
    record.Write(&reply[kHeader + 4]);
    return reply;
}

bool CRecordServer::IsRecordAddressRequest(std::span<const uint8_t> datagram) {
    constexpr size_t kAddrRequestSize = 456;
    constexpr uint32_t kKindFile = 2;
    // The exact size is tested first, which keeps the fixed offsets read here and below within the
    // datagram.
    if (datagram.size() != kAddrRequestSize || datagram[5] != 3 || ReadU16(&datagram[6]) != 1) return false;
    if (ReadU32(&datagram[kHeader]) != kKindFile) return false;
    // The file channel's own record follows: search (2, 7), download (3) or playback (5).
    const uint32_t type = ReadU32(&datagram[kHeader + 4]);
    return type == 2 || type == 3 || type == 5 || type == 7;
}

DWORD CRecordServer::AcceptRoutine(void* self) {
    auto* pThis = static_cast<CRecordServer*>(self);
    while (!pThis->m_acceptThread.IsStopSet()) {
        // A stop ends this wait with a result that is not positive, and the loop condition then
        // ends the routine.
        if (WaitSocket(pThis->m_tcp, 0, INFINITE, pThis->m_acceptThread.StopFd()) <= 0) continue;
        const int s = ::accept4(pThis->m_tcp, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        SetSocketNonBlocking(s);
        // The lock covers the list, which Stop also takes. A worker that has finished stays in the
        // list until Stop joins it.
        std::lock_guard<std::mutex> lock(pThis->m_lock);
        pThis->m_workers.emplace_back([pThis, s] { pThis->Serve(s); });
    }
    return 0;
}

bool CRecordServer::SendFrame(int s, int type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame(kStreamFrameHeadSize + payload.size());
    // The frame's length field has 16 bits and counts the head too, so head and payload together
    // must not exceed 65535 bytes.
    CStreamFrame::Build(frame.data(), type, static_cast<uint16_t>(frame.size()));
    if (!payload.empty()) std::memcpy(&frame[kStreamFrameHeadSize], payload.data(), payload.size());
    return SendWholeOrEnd(s, frame.data(), frame.size(), 10000, m_acceptThread.StopFd());
}

void CRecordServer::HoldUntilClosed(int s) {
    // Reads what the client sends (heartbeats, the stop frame) until it closes or the server stops.
    uint8_t block[4096];
    // A receive can end inside a frame or bring several at once, so bytes are gathered here and
    // taken off one whole frame at a time.
    std::vector<uint8_t> pending;
    for (;;) {
        const int ready = WaitSocket(s, 0, INFINITE, m_acceptThread.StopFd());
        if (ready < 0) return;
        if (ready == 0) continue;
        const int n = RecvOnce(s, block, sizeof block);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        pending.insert(pending.end(), block, block + n);
        while (pending.size() >= kStreamFrameHeadSize && CStreamFrame::HasMarker(pending.data())) {
            // A length below the head size is raised to it. With a length of 0, the erase below
            // would remove nothing and the loop would never end.
            const uint16_t length = std::max<uint16_t>(ReadU16(&pending[6]), kStreamFrameHeadSize);
            if (pending.size() < length) break;
            if (CStreamFrame::TypeOf(pending[5]) == kFrameClientClose) m_nStopFrames.fetch_add(1);
            pending.erase(pending.begin(), pending.begin() + length);
        }
        // Bytes that do not begin with a marker cannot be split into frames, so all of them are
        // dropped and parsing goes on with the next receive. Fewer bytes than a head are kept,
        // since the rest may still come.
        if (!pending.empty() && pending.size() >= kStreamFrameHeadSize && !CStreamFrame::HasMarker(pending.data())) {
            pending.clear();
        }
    }
}

void CRecordServer::Serve(int s) {
    const int stopFd = m_acceptThread.StopFd();
    uint8_t header[kHeader];
    if (ReadExact(s, header, kHeader, stopFd)) {
        // The total includes the 48-byte header: a request with a 364-byte body states 412.
        const uint32_t total = ReadU32(header + 8);
        // The body is sized only for an accepted total, so the subtraction cannot wrap and a
        // client cannot ask for a large buffer. A total of 48 gives an empty body, while 4097 is
        // refused and the connection closed.
        std::vector<uint8_t> body(total > kHeader && total <= kMaxRequest ? total - kHeader : 0);
        if (total >= kHeader && total <= kMaxRequest && ReadExact(s, body.data(), body.size(), stopFd)) {
            Request request;
            request.mainType = header[5];
            request.subType = ReadU16(header + 6);
            request.bytes.assign(header, header + kHeader);
            request.bytes.insert(request.bytes.end(), body.begin(), body.end());
            Record(request);
            // 364 bytes cover each fixed offset the three handlers read; the farthest is the
            // download's resume word, at 356 to 359.
            if (request.mainType == 3 && request.subType == 5 && body.size() >= 364) {
                uint8_t result;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    result = m_script.connectResult;
                }
                uint8_t reply[kHeader] = {};
                CCtrlHeader::Build(reply, 3, 6, kHeader, nullptr, 0);
                reply[4] = result;
                SendWholeOrEnd(s, reply, kHeader, 5000, stopFd);
                // With any other result the client gets just the reply header, and the connection
                // is closed.
                if (result == 0) {
                    const uint32_t type = ReadU32(body.data());
                    if (type == 2 || type == 7) SearchByDate(s, body);
                    if (type == 3) Download(s, body);
                    // Playback reads the client's frames itself while it sends. Searches and
                    // downloads only send, so HoldUntilClosed follows them to count stop frames
                    // and to keep the connection open until the client closes it.
                    if (type == 5) {
                        Playback(s, body);  // until the client's stop frame or close
                    } else {
                        HoldUntilClosed(s);
                    }
                }
            } else if (request.mainType == 4 && body.size() >= 80) {
                ServerSearch(s, request.subType, body);
            }
        }
    }
    ::close(s);
}

void CRecordServer::SearchByDate(int s, const std::vector<uint8_t>& body) {
    const SearchAsk ask = DeviceSearchAsk(body);
    const std::vector<File> files = FilesOf(ask.devIdno);
    Script script;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        script = m_script;
    }
    for (const File& file : files) {
        if (!ask.Finds(file)) continue;
        // An 8-byte head goes before the record, with a 1 in its second word, which makes 324
        // bytes with the 316 of the record.
        std::vector<uint8_t> payload(8, 0);
        WriteU32(&payload[4], 1);
        const auto record = FoundRecord(file);
        payload.insert(payload.end(), record.begin(), record.end());
        for (int n = 0; n < (script.duplicate ? 2 : 1); ++n) SendFrame(s, kFrameData, payload);
        if (script.cutRecord) {
            // The cut record follows the whole one and keeps the 8-byte head and the record's
            // first 200 bytes.
            payload.resize(8 + 200);
            SendFrame(s, kFrameData, payload);
        }
    }
    // Sent even when no file matched, so the client can tell an empty result from one still under
    // way.
    SendFrame(s, kFrameAllSent, {});
}

void CRecordServer::ServerSearch(int s, uint16_t sub, const std::vector<uint8_t>& body) {
    Script script;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The copy is taken before the count goes down, so a searchBusy of 2 answers busy (107)
        // exactly twice, and the third search gets the scripted result.
        script = m_script;
        if (m_script.searchBusy > 0) --m_script.searchBusy;
    }
    uint8_t reply[kHeader] = {};
    CCtrlHeader::Build(reply, 4, static_cast<uint16_t>(sub + 1), kHeader, nullptr, 0);
    reply[4] = script.searchBusy > 0 ? 107 : script.searchResult;
    SendWholeOrEnd(s, reply, kHeader, 5000, m_acceptThread.StopFd());
    // A refused search ends here, and Serve then closes the connection.
    if (reply[4] != 0) return;
    // The search has been accepted, but neither a record nor an end frame follows; the connection
    // stays open until the client closes it.
    if (script.searchSilent) {
        HoldUntilClosed(s);
        return;
    }
    for (const auto& record : ServerSearchRecords(sub, body)) {
        std::vector<uint8_t> payload(8, 0);
        // The second word is 2 here, where a search by date sends 1.
        WriteU32(&payload[4], 2);
        payload.insert(payload.end(), record.begin(), record.end());
        SendFrame(s, kFrameData, payload);
        if (script.cutRecord) {
            payload.resize(8 + 200);
            SendFrame(s, kFrameData, payload);
        }
    }
    SendFrame(s, kFrameAllSent, {});
    HoldUntilClosed(s);
}

std::vector<std::vector<uint8_t>> CRecordServer::ServerSearchRecords(uint16_t sub, std::span<const uint8_t> body,
                                                                     const std::vector<File>& files) {
    std::vector<std::vector<uint8_t>> records;
    if (body.size() < 72) return records;
    const SearchAsk ask = ServerSearchAsk(sub, body);
    for (const File& file : files)
        if (ask.Finds(file)) records.push_back(FoundRecord(file));
    return records;
}

std::vector<std::vector<uint8_t>> CRecordServer::ServerSearchRecords(uint16_t sub,
                                                                     std::span<const uint8_t> body) const {
    // ServerSearchAsk reads its offsets unchecked, so the size must be tested before it is called
    // for the IDNO below.
    if (body.size() < 72) return {};
    return ServerSearchRecords(sub, body, FilesOf(ServerSearchAsk(sub, body).devIdno));
}

void CRecordServer::Download(int s, const std::vector<uint8_t>& body) {
    const std::string name = ReadText(&body[36], 256);
    // The byte offset to go on from: 1000 leaves out the first 1000 bytes of the file.
    const uint32_t resume = ReadU32(&body[356]);
    Script script;
    uint32_t size = 0;
    bool found = false;
    bool drop = false;
    FileSource source;
    std::shared_ptr<const std::string> content;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        script = m_script;
        // Must outlive the pointer from FindFile, which may point into it. Size and content are
        // copied out under the lock, and the shared pointer keeps the bytes alive during the
        // transfer even if the file list changes.
        std::vector<File> made;
        if (const File* file = FindFile(name, ReadText(&body[4], 32), &made)) {
            size = file->sizeBytes;
            content = file->content;
            found = true;
        }
        // The drop is claimed under the lock by a single download. A client that connects again to
        // resume is therefore not cut a second time, until SetScript arms it anew.
        if (script.dropAfterBytes >= 0 && !m_bDropped) {
            drop = true;
            m_bDropped = true;
        }
        source = m_fileSource;
    }
    // Files of the source and catalogue files with content have real bytes; the others' are made from the name.
    if (!found && source) {
        // Runs without the lock, as the source may be slow. Content longer than a 32-bit size can
        // state is treated as not found.
        if (std::optional<std::string> bytes = source(name); bytes && bytes->size() <= UINT32_MAX)
            content = std::make_shared<const std::string>(std::move(*bytes));
    }
    if (content) {
        found = true;
        // A catalogue's files do not pass through AddFile, so their stated size may differ from
        // their content; the content's length decides.
        size = static_cast<uint32_t>(content->size());
    }
    const std::string* bytes = content.get();
    if (!found) {
        std::vector<uint8_t> code(4);
        WriteU32(code.data(), 2);
        SendFrame(s, kFrameError, code);
        return;
    }
    // A scripted 0 becomes 1, because the send loop advances by this amount. The upper bound keeps
    // head and piece within the frame's 16-bit length.
    const uint32_t chunk = std::clamp<uint32_t>(script.chunkBytes, 1, 65535 - kDataFrameHeadSize);
    const uint32_t seed = ContentSeed(name);
    // One frame buffer for the connection; each piece is made in place behind its head.
    std::vector<uint8_t> frame(kDataFrameHeadSize + chunk);
    auto piece = [&](uint32_t offset) {
        // The offset must be below size, or the subtraction would wrap. The last piece is shorter:
        // with size 2500 and chunk 1000 the pieces are 1000, 1000 and 500 bytes.
        const uint32_t n = std::min(chunk, size - offset);
        const uint32_t length = CStreamFrame::BuildData(frame.data(), n, kFileDataKind, offset);
        if (bytes)
            std::memcpy(&frame[kDataFrameHeadSize], bytes->data() + offset, n);
        else
            FillContent(seed, offset, &frame[kDataFrameHeadSize], n);
        return SendWholeOrEnd(s, frame.data(), length, 10000, m_acceptThread.StopFd());
    };
    // Sends 16 filler bytes under the scripted offset ahead of the first real piece. They count
    // neither towards the sent bytes nor towards the repeats.
    if (script.farPieceOffset >= 0) {
        std::vector<uint8_t> payload(8 + 16, 0xEE);
        WriteU32(&payload[0], static_cast<uint32_t>(script.farPieceOffset));
        WriteU32(&payload[4], kFileDataKind);
        SendFrame(s, kFrameData, payload);
    }
    uint64_t sent = 0;
    int count = 0;
    // A resume offset at or past the size sends no piece, only the end frame.
    for (uint32_t offset = resume; offset < size; offset += chunk) {
        if (!piece(offset)) return;
        sent += std::min(chunk, size - offset);
        // After each third piece the one before it is sent again: 0, 1, 2, 1, 3, 4, 5, 4. The
        // repeated bytes are not added to sent.
        if (script.repeatPieces && ++count % 3 == 0 && offset >= resume + chunk) piece(offset - chunk);
        // Counted from the resume offset and checked after whole pieces: with chunk 1000 and a
        // limit of 2500 the cut comes after 3000 bytes. The socket is shut down rather than
        // closed, because Serve still uses the descriptor and closes it.
        if (drop && sent >= static_cast<uint64_t>(script.dropAfterBytes)) {
            ::shutdown(s, SHUT_RDWR);
            return;
        }
    }
    SendFrame(s, kFrameAllSent, {});
}

void CRecordServer::SetRecording(const std::string& name, uint64_t baseStamp, std::vector<PlayFrame> frames) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_recordings[name] = Recording{baseStamp, std::move(frames)};
}

void CRecordServer::SetLoopRecording(std::vector<PlayFrame> loop, uint32_t frameUs) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_loop = std::move(loop);
    // At least 1, because later code divides by the frame time.
    m_loopFrameUs = std::max<uint32_t>(frameUs, 1);
}

std::optional<CRecordServer::Recording> CRecordServer::LoopRecordingOf(const std::string& name,
                                                                       const std::string& devIdno) const {
    // The caller holds m_lock, which both m_loop and FindFile need.
    if (m_loop.empty()) return std::nullopt;
    // Smooth playback asks for the file's re-encoded stream: its name with "-re" appended.
    constexpr std::string_view kReencoded = "-re";
    const std::string base(name.ends_with(kReencoded)
                               ? std::string_view(name).substr(0, name.size() - kReencoded.size())
                               : std::string_view(name));
    std::vector<File> made;
    std::vector<File> madeForBase;
    const File* file = FindFile(name, devIdno, &made);
    // The name as asked comes first. The name without its ending is tried only if that file is
    // unknown or has no length in time.
    if (file == nullptr || file->endSeconds <= file->begSeconds) file = FindFile(base, devIdno, &madeForBase);
    if (file == nullptr || file->endSeconds <= file->begSeconds) return std::nullopt;
    std::tm day{};
    day.tm_year = file->year - 1900;
    day.tm_mon = file->month - 1;
    day.tm_mday = file->day;
    // Lets mktime work out whether daylight saving time applied on that day, as the file's date is
    // taken as local time.
    day.tm_isdst = -1;
    const time_t midnight = std::mktime(&day);
    Recording recording;
    // Stamps are in microseconds since the epoch: a file that begins at second 3600 starts
    // 3,600,000,000 after midnight. A negative result of mktime, such as its error value -1,
    // counts as 0.
    recording.baseStamp = (static_cast<uint64_t>(std::max<time_t>(midnight, 0)) + file->begSeconds) * 1000000ull;
    recording.frames = m_loop;
    recording.loopFrameUs = m_loopFrameUs;
    // The file's length divided by the frame time: 60 seconds at 40000 microseconds give 1500. A
    // file shorter than one frame still gets 1.
    recording.loopCount = std::max<size_t>(
        static_cast<size_t>(uint64_t{file->endSeconds - file->begSeconds} * 1000000ull / m_loopFrameUs), 1);
    return recording;
}

std::vector<std::pair<uint32_t, uint32_t>> CRecordServer::Controls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_controls;
}

std::vector<CRecordServer::PlayFrame> CRecordServer::MakeRecording(const std::vector<uint8_t>& h264, int repeats,
                                                                   uint64_t baseStamp, uint32_t frameUs) {
    // Access units start at their delimiter (NAL type 9) with its 4-byte start code.
    std::vector<size_t> starts;
    // Bytes before the first delimiter belong to no unit and are left out; a stream without
    // delimiters gives an empty recording.
    for (size_t i = 0; i + 4 < h264.size(); ++i) {
        if (h264[i] == 0 && h264[i + 1] == 0 && h264[i + 2] == 0 && h264[i + 3] == 1 && (h264[i + 4] & 0x1F) == 9) {
            starts.push_back(i);
        }
    }
    std::vector<PlayFrame> units;
    for (size_t n = 0; n < starts.size(); ++n) {
        // A unit ends where the next one starts, and the last one runs to the end of the stream.
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : h264.size();
        PlayFrame frame;
        frame.data.assign(h264.begin() + static_cast<long>(starts[n]), h264.begin() + static_cast<long>(end));
        frame.type = kFrameTypeOther;
        // A slice of NAL type 5 makes the unit a key frame. Searching for the 3-byte start code
        // also finds the 4-byte form, which ends in the same three bytes.
        for (size_t i = 0; i + 3 < frame.data.size(); ++i) {
            if (frame.data[i] == 0 && frame.data[i + 1] == 0 && frame.data[i + 2] == 1 &&
                (frame.data[i + 3] & 0x1F) == 5) {
                frame.type = kFrameTypeKey;
            }
        }
        units.push_back(std::move(frame));
    }
    std::vector<PlayFrame> frames;
    // The stamp runs on across repeats instead of starting over: 3 units repeated twice at 40000
    // microseconds get offsets 0, 40000 and so on to 200000. This keeps the stamps rising, as
    // Playback's position search needs.
    uint64_t stamp = baseStamp;
    for (int r = 0; r < repeats; ++r) {
        for (const PlayFrame& unit : units) {
            PlayFrame frame = unit;
            frame.stamp = stamp;
            stamp += frameUs;
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

void CRecordServer::Playback(int s, const std::vector<uint8_t>& body) {
    const std::string name = ReadText(&body[64], 260);
    uint32_t positionMs = ReadU32(&body[52]);
    Recording recording;
    Script script;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A recording set under this very name goes before the loop. The frames are copied or
        // moved into a local, so sending needs no lock and later changes do not affect a running
        // playback.
        auto it = m_recordings.find(name);
        if (it != m_recordings.end()) {
            recording = it->second;
        } else if (auto loop = LoopRecordingOf(name, ReadText(&body[4], 32))) {
            recording = std::move(*loop);
        }
        script = m_script;
    }
    const int stopFd = m_acceptThread.StopFd();
    auto send = [&](int kind, uint64_t stamp, const std::vector<uint8_t>& data, uint32_t overstate = 0) {
        // Each media frame has a 24-byte head: the kind at 8, the data length at 12 and the 64-bit
        // stamp in two halves, low word first, at 16 and 20. An overstate raises the stated length
        // without sending more bytes.
        std::vector<uint8_t> payload(24, 0);
        WriteU32(&payload[8], static_cast<uint32_t>(kind));
        WriteU32(&payload[12], static_cast<uint32_t>(data.size()) + overstate);
        WriteU32(&payload[16], static_cast<uint32_t>(stamp));
        WriteU32(&payload[20], static_cast<uint32_t>(stamp >> 32));
        payload.insert(payload.end(), data.begin(), data.end());
        return SendFrame(s, kFrameData, payload);
    };
    // The info block and the head block go out before any media frame, both with stamp 0. The
    // recording's start stamp travels inside the info block, at 24 and 28.
    std::vector<uint8_t> info(120, 0);
    WriteU32(&info[8], 1);
    WriteU32(&info[24], static_cast<uint32_t>(recording.baseStamp));
    WriteU32(&info[28], static_cast<uint32_t>(recording.baseStamp >> 32));
    for (int i = 0; i < 5; ++i) WriteU32(&info[36 + 4 * i], static_cast<uint32_t>(0x100 + i));
    send(kFrameTypeFileInfo, 0, info);
    std::vector<uint8_t> head(40, 0);
    std::memcpy(head.data(), "KVSH", 4);
    WriteU16(&head[4], 1);
    WriteU16(&head[6], 1);
    send(kFrameTypeHead, 0, head);
    // From the key frame at or before the position.
    auto startAt = [&](uint32_t ms) {
        // The position is in milliseconds and the stamps in microseconds: 2500 ms lies 2,500,000
        // after the base stamp.
        const uint64_t target = recording.baseStamp + static_cast<uint64_t>(ms) * 1000;
        size_t at = 0;
        const size_t count = recording.Size();
        // A looped recording's frames are evenly spaced: start the search near the target.
        size_t i = 0;
        // The index is rounded down to the start of a pass through the loop, so that the scan
        // meets that pass's key frames: with 50 frames in the loop and a target at frame 130 it
        // starts at 100. The minimum keeps a position past the end within the recording.
        if (recording.loopCount != 0 && target > recording.baseStamp)
            i = std::min<size_t>((target - recording.baseStamp) / recording.loopFrameUs, count - 1) /
                recording.frames.size() * recording.frames.size();
        for (; i < count; ++i) {
            // The scan stops at the first frame past the target, so the frames must be in order of
            // their stamps. If it meets no key frame, the result is frame 0.
            if (recording.StampAt(i) > target) break;
            if (recording.TypeAt(i) == kFrameTypeKey) at = i;
        }
        return at;
    };
    size_t next = startAt(positionMs);
    size_t sentSinceSeek = 0;
    bool ended = false;
    std::vector<uint8_t> pending;
    uint8_t block[4096];
    for (;;) {
        // Once the scripted number of frames is out, sending pauses until a seek sets the count
        // back to 0; the client's frames are still read meanwhile.
        const bool hold = script.playHoldAfter > 0 && sentSinceSeek >= script.playHoldAfter;
        if (!ended && !hold) {
            // A burst of 0 sends all remaining frames in one go, without reading from the client
            // in between.
            const size_t burst = script.playBurst == 0 ? recording.Size() : script.playBurst;
            for (size_t n = 0; n < burst && next < recording.Size(); ++n, ++next, ++sentSinceSeek) {
                // Tested for each frame too, so a burst stops exactly at the limit: bursts of 10
                // with a hold after 25 send 10, 10 and 5.
                if (script.playHoldAfter > 0 && sentSinceSeek >= script.playHoldAfter) break;
                const bool overstated =
                    script.playOverstated >= 0 && next == static_cast<size_t>(script.playOverstated);
                if (!send(recording.TypeAt(next), recording.StampAt(next), recording.DataAt(next),
                          overstated ? 1000 : 0))
                    return;
            }
            // The flag keeps the end frame from being sent again on each round. The connection
            // stays open after it, so the client can still seek back.
            if (next >= recording.Size()) {
                SendFrame(s, kFrameAllSent, {});
                ended = true;
            }
        }
        // This wait both sets the pace and listens: a time-out leads to the next burst, while data
        // from the client is handled first and the next burst then follows without waiting out the
        // interval.
        const int ready = WaitSocket(s, 0, script.playIntervalMs, stopFd);
        if (ready < 0) return;
        if (ready == 0) continue;
        const int n = RecvOnce(s, block, sizeof block);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        pending.insert(pending.end(), block, block + n);
        while (pending.size() >= kStreamFrameHeadSize && CStreamFrame::HasMarker(pending.data())) {
            // Raised to the head size for the same reason as in HoldUntilClosed: each pass must
            // take bytes off.
            const uint16_t length = std::max<uint16_t>(ReadU16(&pending[6]), kStreamFrameHeadSize);
            if (pending.size() < length) break;
            const int type = CStreamFrame::TypeOf(pending[5]);
            // Ends the playback at once, even in the middle of the recording; Serve then closes
            // the socket.
            if (type == kFrameClientClose) {
                m_nStopFrames.fetch_add(1);
                return;
            }
            // The command at 8 and its value at 12 need 16 bytes; a shorter control frame is
            // skipped.
            if (type == kFrameControl && length >= 16) {
                const uint32_t command = ReadU32(&pending[8]);
                const uint32_t value = ReadU32(&pending[12]);
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_controls.emplace_back(command, value);
                    m_changed.notify_all();
                }
                // Command 2 seeks to value, in milliseconds. Clearing the count and the flag lets
                // sending go on after a hold or after the end frame. Other commands are only noted
                // for Controls().
                if (command == 2) {
                    next = startAt(value);
                    sentSinceSeek = 0;
                    ended = false;
                }
            }
            // Runs for frames of any type, so an unknown one is passed over and the next can be
            // read.
            pending.erase(pending.begin(), pending.begin() + length);
        }
        if (pending.size() >= kStreamFrameHeadSize && !CStreamFrame::HasMarker(pending.data())) pending.clear();
    }
}

}  // namespace platsim
