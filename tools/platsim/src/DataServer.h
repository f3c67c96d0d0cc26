#pragma once

#include <netinet/in.h>

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "HeldBytes.h"
#include "TcpListener.h"
#include "UdpListener.h"
#include "platform/WinTypes.h"

namespace platsim {

// A data server of the platform for the client's transport workers, with its own address service.
//
// Address requests (UDP 3/1 -> 3/2, 204-byte body: the server number, a ServerAddrRecord naming this server's
// TCP port on 127.0.0.1, 4 zero bytes) are answered on the server's own UDP port, or through AnswerAddress by
// another listener (the user server). On TCP it serves both directions:
// - receive mode (3/5, 364-byte request: kind, device id): replies 3/6, then the device's content for the kind
//   as data frames (word 8 = offset of the chunk, word 12 = 16; 3 for kind 1, a device snapshot's picture),
//   then the end frame (14). A connection dropped
//   in the middle is resumed: the next connection for the same request continues after the bytes already sent.
// - send mode (3/7, 404-byte transfer record): replies 3/8 with the bytes it holds for that record (the resume
//   offset), stores the data frames, and at the end frame answers uploads (kinds 1, 3, 6, 7) with a result
//   frame 18 (code, 0, the stored name) and device transfers (kinds 2, 4, 5) with progress frames (20) and a
//   result frame (19). A configuration transfer (kind 4) with result 0 makes the stored file the device's
//   configuration content (kind 4 of receive mode).
// Knobs make the address service silent or refusing, the connections busy or refused, drop a connection after
// some bytes, send error frames or nothing at all. What the server sees is kept for tests (Connections()).
// Large transfers are not copied into the platform's recorder. Contents are shared read-only with the
// transfers that serve them; each connection reuses one frame buffer and parses what arrives in place.
class CDataServer {
public:
    struct Script {
        // Address service.
        int addrDrop = 0;        // requests left unanswered before answers resume
        uint8_t addrResult = 0;  // result byte of address replies
        uint32_t serverNumber = 7;
        std::string addrFirst = "localhost";
        std::string addrSecond = "127.0.0.1";
        std::optional<uint16_t> tcpPort;  // port named in the record (default: this server's)
        // Connections.
        int busy = 0;        // the next n connection requests are answered busy (107 receive, 108 send)
        uint8_t refuse = 0;  // a non-zero result refuses every connection request
        // Receive mode.
        uint32_t chunkBytes = 4096;  // data bytes per data frame
        int64_t recvDropAfter = -1;  // close the first connection after this many data bytes (once)
        int recvErrorCode = 0;       // an error frame (15) with this code instead of the data (each connection)
        int recvErrorCount = 0;      // how many connections get the error frame (0: all while the code is set)
        bool recvSilent = false;     // accept, then send nothing
        // An error frame with this code instead of the data for the transfers of one content ("<kind>/<device
        // IDNO>"), each connection.
        std::map<std::string, int> recvErrorsByContent;
        // (offset, length) pieces of the content sent in this order instead of the whole content in order.
        std::vector<std::pair<uint32_t, uint32_t>> recvPieces;
        // Send mode.
        std::optional<uint32_t> resumeOffset;  // the offset replied instead of the bytes held
        int64_t sendDropAfter = -1;            // close the first connection after receiving this many data bytes
        uint32_t progressEvery = 256 * 1024;   // a progress frame (20: bytes held, bytes held) per this many bytes
        uint32_t uploadResult = 0;             // code of the result frame of uploads
        std::vector<std::pair<uint32_t, uint32_t>> progress = {{100, 50}, {100, 100}};  // device transfers
        uint32_t deviceResult = 0;                                                      // device transfers
        std::map<std::string, uint32_t> deviceResults;  // device transfers: a result by device IDNO (else deviceResult)
        bool holdResult = false;                        // device transfers and uploads: no progress and no result frame
        // Devices whose upgrades (kind 2) get the first progress frame and then nothing, as a device that went
        // quiet in the middle of its upgrade.
        std::set<std::string> stalledUpgrades;
        bool holdUploads = true;  // false: uploads are counted, not kept (their stored files read as zeros)
    };

    // One data connection as the server saw it.
    struct Connection {
        int id = 0;
        DWORD tick = 0;                                         // GetTickCount when its request arrived
        uint16_t subType = 0;                                   // 5 receive, 7 send (0 before the request)
        uint8_t replied = 0;                                    // the result byte of the connection reply
        uint32_t offset = 0;                                    // the resume offset replied (send mode)
        std::vector<uint8_t> request;                           // the request body
        std::vector<std::pair<uint32_t, uint32_t>> dataFrames;  // (word 8, data length) of received data frames
        uint64_t dataBytes = 0;                                 // data bytes received
        std::vector<int> frameTypes;                            // every frame type received, in order
        bool ended = false;                                     // the client's end frame (14) arrived
        bool resultSent = false;
        size_t bytesAfterResult = 0;  // bytes received after the result frame went out
        bool closed = false;
    };

    CDataServer();
    ~CDataServer();
    CDataServer(const CDataServer&) = delete;
    CDataServer& operator=(const CDataServer&) = delete;

    // Binds the UDP address service and the TCP data port on 127.0.0.1 (0: kernel-chosen); false when it cannot.
    bool Start(unsigned short udpPort = 0, unsigned short tcpPort = 0);
    void Stop();
    unsigned short AddressPort() const { return m_udp.Port(); }
    unsigned short DataPort() const { return m_tcp.Port(); }

    void SetScript(const Script& script);
    // Changes the script in place; unlike SetScript it keeps what the transfers so far counted.
    void UpdateScript(const std::function<void(Script&)>& change);
    // Told the 232-byte description of every MD5 upload of kind 7 the server kept (on the server's thread, without
    // its lock). Set before Start.
    void SetDescribedUploadHook(std::function<void(std::span<const uint8_t> description)> hook) {
        m_describedUpload = std::move(hook);
    }
    // The content a receiving transfer of this kind and device gets (an empty id: every device).
    void SetContent(int32_t kind, const std::string& devIdno, std::vector<uint8_t> content);
    std::vector<uint8_t> Content(int32_t kind, const std::string& devIdno) const;
    // Files stored by uploads, by the name handed back in the result frame.
    std::optional<std::vector<uint8_t>> StoredFile(const std::string& name) const;
    // The file area: what an MD5 upload (kind 6) stored last under this base name; none when no upload did.
    std::optional<std::vector<uint8_t>> FileAreaFile(const std::string& baseName) const;
    // Forgets stored uploads, partial uploads and the connection log (long runs and benchmarks).
    void ClearStored();

    // True for a transfer worker's address request: 3/1 with a 408-byte body naming direction 2 or 3.
    static bool IsAddressRequest(std::span<const uint8_t> datagram);
    // The reply datagram to an address request, or none when it is dropped or is not one.
    std::optional<std::vector<uint8_t>> AnswerAddress(std::span<const uint8_t> datagram);
    int AddressRequests() const;
    std::vector<std::vector<uint8_t>> AddressBodies() const;
    std::vector<Connection> Connections() const;
    // Waits until pred holds for the connections, at most nTimeoutMs.
    bool WaitConnections(const std::function<bool(const std::vector<Connection>&)>& pred, DWORD nTimeoutMs) const;

private:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    struct Live {
        std::vector<uint8_t> pending;  // the start of a frame (or request) not yet complete
        std::vector<uint8_t> out;      // receive mode: the frames of one send
        size_t index = 0;              // into m_connections
        std::string key;               // the transfer it belongs to
        bool dropped = false;          // closed by the server: what still arrives is ignored
        uint64_t lastProgress = 0;     // send mode: data bytes at the last progress frame
    };
    void OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes);
    // Handles the request and the frames at the front of input; the number of bytes used.
    size_t Parse(int connection, Live& live, std::span<const uint8_t> input);
    // How many more bytes the request or frame that pending begins with needs (SIZE_MAX: not known).
    size_t MissingBytes(const Live& live) const;
    void HandleRequest(int connection, Live& live, uint16_t subType, const std::vector<uint8_t>& body);
    void ServeReceive(int connection, Live& live);
    // Handles the whole frames at the front of bytes; the number of bytes used (all of them after a drop).
    size_t HandleFrames(int connection, Live& live, std::span<const uint8_t> bytes, bool sending);
    // The content for a content key, or that of its kind for every device; null when there is none.
    Bytes FindContent(const std::string& key) const;
    void FinishSend(int connection, Live& live);

    CUdpListener m_udp;
    CTcpListener m_tcp;
    std::map<int, Live> m_live;  // listener thread only

    mutable std::mutex m_lock;  // guards everything below
    mutable std::condition_variable m_changed;
    Script m_script;
    std::function<void(std::span<const uint8_t>)> m_describedUpload;  // set before Start
    int m_addrRequests = 0;
    std::vector<std::vector<uint8_t>> m_addrBodies;
    std::vector<Connection> m_connections;
    std::map<std::string, Bytes> m_contents;        // "kind/device"
    std::map<std::string, uint64_t> m_recvSent;     // receive transfers: bytes sent so far, by key
    std::map<std::string, CHeldBytes> m_uploads;    // send transfers: bytes held, by key
    std::map<std::string, CHeldBytes> m_stored;     // finished uploads, by stored name
    std::map<std::string, std::string> m_fileArea;  // MD5 uploads: base name -> stored name
    bool m_recvDropped = false;
    bool m_sendDropped = false;
    int m_recvErrorsSent = 0;
    int m_storedCount = 0;
};

}  // namespace platsim
