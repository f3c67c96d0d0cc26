#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netcommon/NetLock.h"
#include "streamora/streamora.h"

namespace streamora {

constexpr size_t kRecordFileHeadSize = 456;
constexpr size_t kRecordFilePreambleSize = 512;
constexpr size_t kFileInfoSize = 120;

// The play buffer of a playback channel: frames written to a file in arrival order, indexed in memory, read
// back in order for the decoder. In download mode the file is the downloaded record file: a 512-byte preamble
// (the record-file head and 56 zeros), then the frames.
//
// The file is opened read/write without append in every mode: frames go to the tracked end, and the head is
// rewritten in place (an append-mode file would add a second head at its end). Everything is guarded by
// m_lock; the read callback of ReadFrames runs under it.
class CPlayBuffer {
public:
    struct Entry {
        uint64_t stamp = 0;
        int frameType = 0;
        uint64_t offset = 0;
        uint32_t length = 0;
    };
    using FrameSink = std::function<void(const uint8_t* pData, int nLength, int nFrameType, uint64_t nStamp)>;

    CPlayBuffer() = default;
    ~CPlayBuffer();
    CPlayBuffer(const CPlayBuffer&) = delete;
    CPlayBuffer& operator=(const CPlayBuffer&) = delete;

    // bAppend keeps what the file holds; otherwise it is emptied. False when it cannot be opened.
    bool Open(const std::string& path, bool bAppend);
    // A new temporary file "orvplay..." in the temporary folder.
    bool OpenTemp();
    // Closes the file; bDelete removes it.
    void Close(bool bDelete);
    bool HasFile();
    std::string Path();

    // Download mode: keeps the head of a file that already holds a preamble, else writes a new one.
    void WriteFileHead(const SearchFileRecord& record);
    // Puts the five file-information values into the head and rewrites it (when a head is in use).
    void UpdateFileInfo(const uint8_t* pInfo);
    const uint8_t* Head() const { return m_head; }

    // 1 when the whole frame was written; 0 when it was dropped.
    int AddFrameInfo(const uint8_t* pData, int nLength, int nFrameType, uint64_t nStamp);
    void Reset();
    // Reads up to nMax frames from the read index on; returns how many.
    int ReadFrames(int nMax, const FrameSink& sink);
    // Milliseconds of stream from the read index to the last entry.
    uint64_t BufferedMs();
    size_t Count();
    size_t ReadIndex();
    std::vector<Entry> Entries();
    // Moves the read index to the key frame at or before the entry near the target stamp; false when the
    // target lies outside the entries.
    bool SeekInside(uint64_t nTarget);

private:
    bool WriteAt(uint64_t nOffset, const uint8_t* pData, size_t n);
    void Rewind();  // under m_lock

    netcommon::CNetLock m_lock;
    int m_nFd = -1;
    std::string m_path;
    bool m_bAppend = false;
    uint64_t m_nEnd = 0;
    std::vector<Entry> m_index;
    size_t m_nRead = 0;
    uint64_t m_nLastVideoStamp = 0;
    bool m_bWaitKey = true;
    bool m_bDownload = false;
    std::vector<uint8_t> m_readBuffer;
    uint8_t m_head[kRecordFileHeadSize] = {};
};

}  // namespace streamora
