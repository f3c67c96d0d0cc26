#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "netcommon/ThreadWrapper.h"
#include "platform/WinTypes.h"

namespace platsim {

// The record service of the platform for the client's record search and record-file download, on one port
// number of 127.0.0.1 (UDP and TCP):
// - UDP: address requests 3/1 (-> 3/2) and 3/18 (-> 3/19), answered with a 204-byte record (server number,
//   the three address texts and this server's port) and a 4-byte codec.
// - TCP 3/5 with a 364-byte request record: type 2 or 7 searches the catalogue by device and date (found-file
//   records as data frames of kind 1, then the end frame 14); type 3 downloads a file from the resume offset
//   at 356 (data frames {offset, 2, piece}, then 14). Reply 3/6 first. A name no file has may still come from
//   the file source (the bytes it gives).
// - TCP main 4 with a 136-byte request (sub 7, 9, 16 or 5): a reply header with sub + 1 and a result, then
//   found-file records as data frames of kind 2, then 14.
// Searches answer what they ask for: the device and day, the file type (a device search's word at 54; sub 7
// and 16 pictures, 9 and 5 recordings), one channel or all (-1), and files that overlap the asked span.
// File contents are made on the fly (ContentByte), so a catalogue may describe files of hundreds of MB.
// Each connection runs on a thread of its own. Knobs make replies fail, busy or silent, send records twice or
// cut short, drop a download after some bytes, repeat pieces out of order, or send a piece far out of bounds.
class CRecordServer {
public:
    struct File {
        std::string devIdno;
        std::string name;
        int year = 0, month = 0, day = 0;
        uint32_t begSeconds = 0, endSeconds = 0;
        uint32_t sizeBytes = 0;
        uint32_t value252 = 0, value296 = 0, value304 = 0, value308 = 0, value312 = 0;
        int fileType = 0;          // 1 picture, 2 recording, 4 device log; 0: found by a search of any type
        uint32_t channelMask = 0;  // the channels it holds (bit i: channel i); 0: found by a search of any channel
        std::shared_ptr<const std::string> content;  // its bytes (pictures, logs); none: made from the name
    };
    struct Script {
        uint8_t addrResult = 0;
        uint8_t connectResult = 0;
        uint8_t searchResult = 0;   // result of server-search replies
        int searchBusy = 0;         // the next n server searches are answered 107
        bool searchSilent = false;  // server search: reply header, then nothing
        bool duplicate = false;     // every found-file record twice
        bool cutRecord = false;     // one more record, cut to 200 bytes
        uint32_t chunkBytes = 8192;
        int64_t dropAfterBytes = -1;  // download: close the first connection after this many bytes (once)
        bool repeatPieces = false;    // download: after every third piece, the previous one again
        int64_t farPieceOffset = -1;  // download: one piece at this offset before the rest
        size_t playBurst = 0;         // playback: frames per burst (0: the whole recording at once)
        DWORD playIntervalMs = 10;    // playback: pause between bursts
        size_t playHoldAfter = 0;     // playback: after this many frames send nothing until a seek (0: never)
        int64_t playOverstated = -1;  // playback: this frame's length field claims 1000 bytes more than it carries
    };
    // One frame of a recording: frame type (1 stream head, key, other, audio), stamp in microseconds, bytes.
    struct PlayFrame {
        int type = 0;
        uint64_t stamp = 0;
        std::vector<uint8_t> data;
    };
    struct Request {
        uint8_t mainType = 0;
        uint16_t subType = 0;
        std::vector<uint8_t> bytes;  // header and body
        bool udp = false;
    };

    CRecordServer();
    ~CRecordServer();
    CRecordServer(const CRecordServer&) = delete;
    CRecordServer& operator=(const CRecordServer&) = delete;

    bool Start();
    void Stop();
    unsigned short Port() const { return m_port; }

    void SetScript(const Script& script);
    // A file with content gets the content's size.
    void AddFile(const File& file);
    // Files made when they are asked for (a large fleet holds millions): the files of a device, for each search
    // of the device and for a download or playback that names the device and a file no added file has. After
    // the added files, in the order the catalogues were added. Any thread.
    using DeviceCatalogue = std::function<std::vector<File>(const std::string& devIdno)>;
    void AddCatalogue(DeviceCatalogue catalogue);
    // Files that exist only when a download names them (devices' alarm pictures): their bytes, or nullopt.
    // Asked for a name no added file has; any thread.
    using FileSource = std::function<std::optional<std::string>(const std::string& name)>;
    void SetFileSource(FileSource source);
    std::vector<Request> Requests() const;
    bool WaitRequests(const std::function<bool(const std::vector<Request>&)>& pred, DWORD nTimeoutMs) const;
    // The frames that playback (request type 5) of this file serves, after the file information (base stamp)
    // and a stream head.
    void SetRecording(const std::string& name, uint64_t baseStamp, std::vector<PlayFrame> frames);
    // The frames that playback of a catalogue file without a recording of its own serves: these frames (one
    // key frame first) repeated frameUs apart over the file's duration, stamped from its begin.
    void SetLoopRecording(std::vector<PlayFrame> loop, uint32_t frameUs);
    // Control frames (21) received: (command, value).
    std::vector<std::pair<uint32_t, uint32_t>> Controls() const;
    // An H.264 elementary stream cut into access units at its delimiters, repeated, stamped frameUs apart
    // from baseStamp; access units with an IDR slice are key frames.
    static std::vector<PlayFrame> MakeRecording(const std::vector<uint8_t>& h264, int repeats, uint64_t baseStamp,
                                                uint32_t frameUs);
    // Connections whose stop frame (8) arrived.
    int StopFrames() const { return m_nStopFrames.load(); }

    // The reply to an address request (3/1 or 3/18) naming this server, for a request that reached another
    // listener (the user server); none for other datagrams. The request is recorded either way.
    std::optional<std::vector<uint8_t>> AnswerAddress(std::span<const uint8_t> datagram);
    // The found-file records a server search (main 4, sub) of this body finds: device IDNO at 0, channel at 32,
    // begin and end (date and time of day) at 40 and 56.
    std::vector<std::vector<uint8_t>> ServerSearchRecords(uint16_t sub, std::span<const uint8_t> body) const;
    // The media library's address request of a file channel (search, download, playback).
    static bool IsRecordAddressRequest(std::span<const uint8_t> datagram);

    // The byte at offset of a file's content.
    static uint8_t ContentByte(const std::string& name, uint64_t offset);
    static std::vector<uint8_t> Content(const std::string& name, uint64_t from, size_t n);
    // The 316-byte found-file record of a file.
    static std::vector<uint8_t> FoundRecord(const File& file);

private:
    static DWORD UdpRoutine(void* self);
    static DWORD AcceptRoutine(void* self);
    void Serve(int s);
    void Record(Request request);
    void SearchByDate(int s, const std::vector<uint8_t>& body);
    void ServerSearch(int s, uint16_t sub, const std::vector<uint8_t>& body);
    void Download(int s, const std::vector<uint8_t>& body);
    static std::vector<std::vector<uint8_t>> ServerSearchRecords(uint16_t sub, std::span<const uint8_t> body,
                                                                 const std::vector<File>& files);
    // The added files and the catalogues' files of the device.
    std::vector<File> FilesOf(const std::string& devIdno) const;
    // The file of that name, an added one or one of the device's catalogue files. Under m_lock.
    const File* FindFile(const std::string& name, const std::string& devIdno, std::vector<File>* made) const;
    bool SendFrame(int s, int type, const std::vector<uint8_t>& payload);
    void HoldUntilClosed(int s);
    void Playback(int s, const std::vector<uint8_t>& body);
    struct Recording {
        uint64_t baseStamp = 0;
        std::vector<PlayFrame> frames;
        // A looped recording: frames repeated to loopCount frames, loopFrameUs apart (0: frames as they are).
        size_t loopCount = 0;
        uint32_t loopFrameUs = 0;
        size_t Size() const { return loopCount != 0 ? loopCount : frames.size(); }
        int TypeAt(size_t i) const { return frames[i % frames.size()].type; }
        uint64_t StampAt(size_t i) const {
            return loopCount != 0 ? baseStamp + uint64_t{loopFrameUs} * i : frames[i].stamp;
        }
        const std::vector<uint8_t>& DataAt(size_t i) const { return frames[i % frames.size()].data; }
    };
    // The looped recording of a catalogue file; none without a loop or such a file. Under m_lock.
    std::optional<Recording> LoopRecordingOf(const std::string& name, const std::string& devIdno) const;

    int m_udp = -1;
    int m_tcp = -1;
    unsigned short m_port = 0;
    netcommon::CThreadWrapper m_udpThread;
    netcommon::CThreadWrapper m_acceptThread;
    std::atomic<int> m_nStopFrames{0};

    mutable std::mutex m_lock;  // guards everything below
    mutable std::condition_variable m_changed;
    Script m_script;
    bool m_bDropped = false;
    std::vector<File> m_files;
    std::vector<DeviceCatalogue> m_catalogues;
    FileSource m_fileSource;
    std::vector<Request> m_requests;
    std::map<std::string, Recording> m_recordings;
    std::vector<PlayFrame> m_loop;
    uint32_t m_loopFrameUs = 40000;
    std::vector<std::pair<uint32_t, uint32_t>> m_controls;
    std::vector<std::thread> m_workers;
    std::vector<int> m_sockets;
};

}  // namespace platsim
