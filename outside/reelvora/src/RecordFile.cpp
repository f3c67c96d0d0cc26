/*
 * Stores video records on disk and reads them back. Writing starts with a provisional head,
 * appends an optional user head and then the frames, and at the end goes back to overwrite the
 * head with the totals gathered meanwhile, so the calls must come in that order. Reading walks the
 * frame heads once on opening, for either of two layouts, and builds an index of offsets that the
 * later frame reads and key frame searches rely on.
 */
#include "RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <span>

#include "reelvora/reelvora.h"

namespace reelvora {

namespace {

// Opens a regular file for reading ("rb") or for writing from empty ("wb"); nullptr for anything else. The open
// does not block: without O_NONBLOCK the open of a FIFO waits for the other side, forever for a path nobody
// uses. Only a regular file is truncated (O_TRUNC does nothing to the others).
std::FILE* OpenRegularFile(const char* path, bool write) {
    const int flags = write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The check looks at the open descriptor, not the path, so it covers the very file that will
    // be used. Clearing the flags then drops O_NONBLOCK, which was needed only for the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, write ? "wb" : "rb");
    // On success the stream owns the descriptor and fclose closes both; on failure it is still
    // ours to close.
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

CRecordWriter::~CRecordWriter() {
    Close();
}

bool CRecordWriter::Open(const char* path) {
    if (m_file != nullptr || path == nullptr || *path == '\0') return false;
    m_file = OpenRegularFile(path, true);
    if (m_file == nullptr) return false;
    uint8_t head[kRecFileHeadBytes];
    BuildRecFileHead(m_head, head);
    // This head has no totals yet; it reserves the bytes that Close overwrites. If the write fails
    // the file stays open until Close or the destructor.
    m_failed = std::fwrite(head, 1, sizeof head, m_file) != sizeof head;
    return !m_failed;
}

// The bytes land right behind the fixed head because nothing else has been written yet, and the
// reader adds userHeadBytes to find the first frame. A length of 0 succeeds and leaves the field
// at 0, so a later call is still accepted.
bool CRecordWriter::SetUserHead(const void* head, int length) {
    if (m_file == nullptr || m_framesWritten || head == nullptr || length < 0 ||
        static_cast<uint32_t>(length) > kRecMaxUserHeadBytes || m_head.userHeadBytes != 0)
        return false;
    if (std::fwrite(head, 1, static_cast<size_t>(length), m_file) != static_cast<size_t>(length)) {
        m_failed = true;
        return false;
    }
    m_head.userHeadBytes = static_cast<uint32_t>(length);
    return true;
}

bool CRecordWriter::WriteFrame(const void* data, int length, int type, uint32_t stampLow, uint32_t stampHigh,
                               int channel, int64_t seconds) {
    if (m_file == nullptr || data == nullptr || length <= 0 || static_cast<uint32_t>(length) > kRecMaxFrameBytes)
        return false;
    RecFrameHead frame{type, static_cast<uint32_t>(length), stampLow, stampHigh, seconds};
    uint8_t head[kRecFrameHeadBytes];
    BuildRecFrameHead(frame, head);
    if (std::fwrite(head, 1, sizeof head, m_file) != sizeof head ||
        std::fwrite(data, 1, static_cast<size_t>(length), m_file) != static_cast<size_t>(length)) {
        // Part of the frame may be in the file by now. It is not counted, and the flag makes Close
        // report failure.
        m_failed = true;
        return false;
    }
    // The first frame alone sets the begin time and channel; the channel passed with later frames
    // is ignored.
    if (!m_framesWritten) {
        m_head.beginSeconds = seconds;
        m_head.channel = channel;
    }
    m_framesWritten = true;
    // The time of the last frame written, which is not the greatest one if times run backwards.
    m_head.endSeconds = seconds;
    ++m_head.frameCount;
    return true;
}

bool CRecordWriter::Close() {
    if (m_file == nullptr) return false;
    uint8_t head[kRecFileHeadBytes];
    BuildRecFileHead(m_head, head);
    // After a failed write the provisional head is left as it was.
    bool ok =
        !m_failed && std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(head, 1, sizeof head, m_file) == sizeof head;
    // fclose stands first so that it runs even when ok is already false. It also flushes buffered
    // data, so a full disk may show up only here.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}

CRecordReader::~CRecordReader() {
    if (m_file != nullptr) std::fclose(m_file);
}

bool CRecordReader::Open(const char* path) {
    if (m_file != nullptr || path == nullptr) return false;
    m_file = OpenRegularFile(path, false);
    if (m_file == nullptr) return false;
    uint8_t head[kDownHeadBytes];
    const size_t got = std::fread(head, 1, sizeof head, m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    // A short file gives fewer bytes, and the span passes on only those actually read.
    const auto heads = std::span<const uint8_t>(head, got);
    if (auto ours = ParseRecFileHead(heads)) {
        m_head = *ours;
        m_framesOffset = static_cast<long>(kRecFileHeadBytes + m_head.userHeadBytes);
        IndexFrames(size);
        return true;
    }
    if (auto downloaded = ParseDownFileHead(heads); downloaded && size >= static_cast<long>(kDownPreambleBytes)) {
        m_head = *downloaded;
        m_framesOffset = static_cast<long>(kDownPreambleBytes);
        IndexDownloadedFrames(size);
        return true;
    }
    return false;
}

void CRecordReader::IndexFrames(long size) {
    long offset = m_framesOffset;
    while (offset + static_cast<long>(kRecFrameHeadBytes) <= size) {
        uint8_t frameHead[kRecFrameHeadBytes];
        if (std::fseek(m_file, offset, SEEK_SET) != 0 ||
            std::fread(frameHead, 1, sizeof frameHead, m_file) != sizeof frameHead)
            break;
        auto frame = ParseRecFrameHead(frameHead);
        const long dataOffset = offset + static_cast<long>(kRecFrameHeadBytes);
        // Offsets follow from the lengths before them, so nothing behind a bad frame can be
        // located and the walk ends. With data at 100 and length 50, a size of 150 keeps the frame
        // and 149 drops it.
        if (!frame || dataOffset + static_cast<long>(frame->length) > size) break;
        m_index.push_back(Entry{*frame, dataOffset, offset});
        offset = dataOffset + static_cast<long>(frame->length);
    }
}

void CRecordReader::IndexDownloadedFrames(long size) {
    // Frames carry stamps in microseconds, no times: a frame's time is the head's begin plus its distance from
    // the first stamp; a frame without a stamp takes the time of the frame before it.
    std::optional<uint64_t> firstStamp;
    int64_t seconds = m_head.beginSeconds;
    long offset = m_framesOffset;
    while (offset + 16 <= size) {
        uint8_t frameHead[32] = {};
        // Head sizes vary here, so up to 32 bytes are read and the parser reports how many belong
        // to the head. With 20 bytes left, only 20 are asked for.
        const size_t want = static_cast<size_t>(std::min<long>(sizeof frameHead, size - offset));
        if (std::fseek(m_file, offset, SEEK_SET) != 0 || std::fread(frameHead, 1, want, m_file) != want) break;
        auto frame = ParseDownFrameHead(std::span<const uint8_t>(frameHead, want));
        if (!frame) break;
        const long dataOffset = offset + static_cast<long>(frame->headBytes);
        if (dataOffset + static_cast<long>(frame->frame.length) > size) break;
        if (frame->stamped) {
            const uint64_t stamp = static_cast<uint64_t>(frame->frame.stampHigh) << 32 | frame->frame.stampLow;
            if (!firstStamp) firstStamp = stamp;
            // The smaller stamp is always subtracted from the larger, as the unsigned difference
            // would wrap otherwise. With begin 1000 and first stamp 5000000, a stamp of 7500000
            // gives 1002 and one of 3000000 gives 998.
            const int64_t distance = stamp >= *firstStamp ? static_cast<int64_t>((stamp - *firstStamp) / 1000000)
                                                          : -static_cast<int64_t>((*firstStamp - stamp) / 1000000);
            seconds = m_head.beginSeconds + distance;  // both far below the range of 64 bits
        }
        frame->frame.seconds = seconds;
        m_index.push_back(Entry{frame->frame, dataOffset, offset});
        offset = dataOffset + static_cast<long>(frame->frame.length);
    }
    m_head.frameCount = static_cast<uint32_t>(m_index.size());
}

// Seeks before each read, so frames can be fetched in any order. The file position is shared, so
// calls on one reader must not overlap. After a false return the contents of data are not to be
// used.
bool CRecordReader::ReadFrame(size_t index, std::vector<uint8_t>& data) {
    if (m_file == nullptr || index >= m_index.size()) return false;
    const Entry& entry = m_index[index];
    data.resize(entry.head.length);
    return std::fseek(m_file, entry.offset, SEEK_SET) == 0 &&
           std::fread(data.data(), 1, data.size(), m_file) == data.size();
}

void CRecordReader::FileInfo(uint8_t out[64]) const {
    std::memset(out, 0, 64);
    const std::time_t begin = static_cast<std::time_t>(m_head.beginSeconds);
    std::tm local{};
    localtime_r(&begin, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are stored as 2024 and 3.
    WriteU16(out + 0, static_cast<uint16_t>(local.tm_year + 1900));
    WriteU16(out + 2, static_cast<uint16_t>(local.tm_mon + 1));
    WriteU16(out + 4, static_cast<uint16_t>(local.tm_wday));
    WriteU16(out + 6, static_cast<uint16_t>(local.tm_mday));
    WriteU16(out + 8, static_cast<uint16_t>(local.tm_hour));
    WriteU16(out + 10, static_cast<uint16_t>(local.tm_min));
    WriteU16(out + 12, static_cast<uint16_t>(local.tm_sec));
    // Counts the indexed frames, so a damaged tail is left out whatever the head says.
    WriteU32(out + 16, static_cast<uint32_t>(m_index.size()));
    WriteU32(out + 20, static_cast<uint32_t>(m_head.channel));
}

int64_t CRecordReader::SecondsFromBegin(int64_t frameSeconds) const {
    int64_t difference = 0;
    // Subtraction overflows only when the signs differ, so comparing the operands tells which end
    // to saturate to: INT64_MAX minus -1 gives INT64_MAX.
    if (__builtin_sub_overflow(frameSeconds, m_head.beginSeconds, &difference))
        return frameSeconds < m_head.beginSeconds ? INT64_MIN : INT64_MAX;
    return difference;
}

std::optional<size_t> CRecordReader::KeyFrameAt(int seconds) const {
    // Scans in file order, since nothing ensures that times ascend. With key frames at 0, 4 and 8
    // seconds, asking for 5 finds the one at 8.
    for (size_t i = 0; i < m_index.size(); ++i) {
        const auto& head = m_index[i].head;
        if (head.type == kReelvoraFrameVideoKey && SecondsFromBegin(head.seconds) >= seconds) return i;
    }
    return std::nullopt;
}

}  // namespace reelvora
