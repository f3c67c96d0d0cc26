#pragma once

// Record files of FORMATS.md: a writer that appends frames and fills the head on close, and a reader that
// indexes the frames and reads them back.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Formats.h"

namespace reelvora {

class CRecordWriter {
public:
    CRecordWriter() = default;
    // Closes the file (writing the head) when still open.
    ~CRecordWriter();
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;

    bool Open(const char* path);
    // Only before the first frame; at most kRecMaxUserHeadBytes.
    bool SetUserHead(const void* head, int length);
    bool WriteFrame(const void* data, int length, int type, uint32_t stampLow, uint32_t stampHigh, int channel,
                    int64_t seconds);
    // Writes the head with the counts and times and closes; false when a write failed.
    bool Close();

private:
    std::FILE* m_file = nullptr;
    RecFileHead m_head;
    bool m_framesWritten = false;
    bool m_failed = false;
};

class CRecordReader {
public:
    struct Entry {
        RecFrameHead head;
        long offset = 0;      // of the frame's data
        long headOffset = 0;  // of the frame's head
    };

    CRecordReader() = default;
    ~CRecordReader();
    CRecordReader(const CRecordReader&) = delete;
    CRecordReader& operator=(const CRecordReader&) = delete;

    // Reads the head and indexes every whole frame; a damaged tail ends the index. Reads both our record files
    // and the record files of a playback download (FORMATS.md). False for a path that is not a regular file (a
    // FIFO, a folder, a device) or that holds neither layout.
    bool Open(const char* path);
    const RecFileHead& Head() const { return m_head; }
    // Where the first frame's head lies.
    long FramesOffset() const { return m_framesOffset; }
    const std::vector<Entry>& Index() const { return m_index; }
    bool ReadFrame(size_t index, std::vector<uint8_t>& data);
    // The 64-byte back-end file information.
    void FileInfo(uint8_t out[64]) const;
    // Seconds of a frame after the file's begin; saturates instead of overflowing on hostile times.
    int64_t SecondsFromBegin(int64_t frameSeconds) const;
    // Index of the first key frame at or after begin + seconds; nullopt past the end.
    std::optional<size_t> KeyFrameAt(int seconds) const;

private:
    void IndexFrames(long size);
    void IndexDownloadedFrames(long size);

    std::FILE* m_file = nullptr;
    RecFileHead m_head;
    long m_framesOffset = 0;
    std::vector<Entry> m_index;
};

}  // namespace reelvora
