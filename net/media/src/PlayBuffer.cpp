/*
 * Stores frames at the end of a file and keeps their stamp, type, offset and length in an index,
 * so that they can be read back in order or sought by time. AddFrameInfo writes first and adds the
 * index entry after, ReadFrames moves a read index along the entries, and SeekInside moves it to
 * an earlier or later key frame. Frames already read stay in the file and index until Reset or
 * Close. For a download, WriteFileHead must follow Open, because Open switches download mode off.
 */
#include "PlayBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "MediaLog.h"
#include "RepackedFrame.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::CNetAutoLock;
using netcommon::ReadU32;
using netcommon::WriteU16;
using netcommon::WriteU32;

namespace {
// Bound on what ReadFrames loads into memory for one frame; longer entries are passed over.
constexpr uint32_t kMaxFrameBytes = 16u * 1024u * 1024u;
}  // namespace

// Leaves the file on disk. An owner that wants it removed must call Close(true) first, while the
// file is still open.
CPlayBuffer::~CPlayBuffer() {
    Close(false);
}

bool CPlayBuffer::Open(const std::string& path, bool bAppend) {
    Close(false);
    std::string newPath = path;  // copied before the file is open: running out of memory leaves nothing open
    const int fd = ::open(newPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (bAppend ? 0 : O_TRUNC), 0644);
    if (fd < 0) return false;
    CNetAutoLock lock(&m_lock);
    m_nFd = fd;
    m_path = std::move(newPath);
    m_bAppend = bAppend;
    struct stat st {};
    // New frames go after the bytes already in the file. Those older bytes get no index entries,
    // so ReadFrames does not return them.
    m_nEnd = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    m_bDownload = false;
    Rewind();
    return true;
}

bool CPlayBuffer::OpenTemp() {
    Close(false);
    std::error_code error;
    std::string folder = std::filesystem::temp_directory_path(error).string();
    if (error) folder = "/tmp";
    // mkostemp replaces the six X characters in place, so the string holds the real file name
    // afterwards and can become m_path.
    std::string pattern = folder + "/orvplayXXXXXX";
    // Close-on-exec: a program the client starts must not hold the buffer (nor keep it on the disk) while it runs.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    CNetAutoLock lock(&m_lock);
    m_nFd = fd;
    m_path = std::move(pattern);
    m_bAppend = false;
    m_nEnd = 0;
    m_bDownload = false;
    Rewind();
    return true;
}

void CPlayBuffer::Close(bool bDelete) {
    CNetAutoLock lock(&m_lock);
    if (m_nFd >= 0) {
        ::close(m_nFd);
        // Reached only when a file was open, so closing a second time removes nothing even though
        // m_path keeps its old text.
        if (bDelete) ::unlink(m_path.c_str());
    }
    m_nFd = -1;
    m_index.clear();
    m_nRead = 0;
}

bool CPlayBuffer::HasFile() {
    CNetAutoLock lock(&m_lock);
    return m_nFd >= 0;
}

std::string CPlayBuffer::Path() {
    CNetAutoLock lock(&m_lock);
    return m_path;
}

// Forgets the entries but not the bytes: m_nEnd stays, and the caller decides whether the file is
// cut. Setting the last stamp to 0 lets the next stream start at any stamp.
void CPlayBuffer::Rewind() {
    m_index.clear();
    m_nRead = 0;
    m_nLastVideoStamp = 0;
    m_bWaitKey = true;
}

// Continues after short writes and interrupted calls. It does not move m_nEnd, so when a frame
// fails halfway the next one overwrites the remains.
bool CPlayBuffer::WriteAt(uint64_t nOffset, const uint8_t* pData, size_t n) {
    while (n > 0) {
        const ssize_t w = ::pwrite(m_nFd, pData, n, static_cast<off_t>(nOffset));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        pData += w;
        n -= static_cast<size_t>(w);
        nOffset += static_cast<uint64_t>(w);
    }
    return true;
}

void CPlayBuffer::WriteFileHead(const SearchFileRecord& record) {
    CNetAutoLock lock(&m_lock);
    if (m_nFd < 0) return;
    m_bDownload = true;
    // Only a file with a full preamble keeps its head, which is loaded into m_head for later
    // updates. One of 300 bytes fails the test and is overwritten from offset 0.
    if (m_nEnd >= kRecordFilePreambleSize &&
        ::pread(m_nFd, m_head, kRecordFileHeadSize, 0) == static_cast<ssize_t>(kRecordFileHeadSize)) {
        return;  // the existing head stays
    }
    std::memset(m_head, 0, sizeof m_head);
    WriteU32(m_head, 0x12345678);
    WriteU32(m_head + 4, 8);
    // Writes six bytes: year, month, day, hour, minute, second. The time comes from seconds since
    // midnight: 45296 gives 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56, so 12:34:56.
    const auto at = [&](size_t offset, int nYear, int nMonth, int nDay, int nSeconds) {
        m_head[offset] = static_cast<uint8_t>(nYear);
        m_head[offset + 1] = static_cast<uint8_t>(nMonth);
        m_head[offset + 2] = static_cast<uint8_t>(nDay);
        m_head[offset + 3] = static_cast<uint8_t>(nSeconds / 3600);
        m_head[offset + 4] = static_cast<uint8_t>(nSeconds / 60 % 60);
        m_head[offset + 5] = static_cast<uint8_t>(nSeconds % 60);
    };
    at(37, record.nYear, record.nMonth, record.nDay, record.nBegSeconds);
    at(43, record.nYear, record.nMonth, record.nDay, record.nEndSeconds);
    for (size_t offset : {49, 50, 51, 53, 56}) m_head[offset] = 1;
    WriteU16(m_head + 54, 1);
    WriteU32(m_head + 60, 1);
    WriteU32(m_head + 64, 1);
    uint8_t preamble[kRecordFilePreambleSize] = {};
    std::memcpy(preamble, m_head, kRecordFileHeadSize);
    // An existing file shorter than a preamble is replaced from its start.
    if (WriteAt(0, preamble, sizeof preamble)) m_nEnd = kRecordFilePreambleSize;
}

void CPlayBuffer::UpdateFileInfo(const uint8_t* pInfo) {
    CNetAutoLock lock(&m_lock);
    // Without download mode the frames start at offset 0, and writing the head would destroy the
    // first of them.
    if (m_nFd < 0 || !m_bDownload) return;
    const size_t from[5] = {36, 52, 40, 44, 48};
    // Five 4-byte values go to head offsets 180 to 199 in a changed order. The last source byte is
    // at offset 55, so pInfo must hold at least 56 bytes.
    for (int i = 0; i < 5; ++i) std::memcpy(m_head + 180 + 4 * i, pInfo + from[i], 4);
    WriteAt(0, m_head, kRecordFileHeadSize);
}

int CPlayBuffer::AddFrameInfo(const uint8_t* pData, int nLength, int nFrameType, uint64_t nStamp) {
    CNetAutoLock lock(&m_lock);
    if (nLength < 0) return 0;
    if (nFrameType == kFrameTypeKey || nFrameType == kFrameTypeOther) {
        // Only these two frame types are checked for order, and equal stamps pass. Going back
        // means a new stream in playback, while a download just drops the frame.
        if (nStamp >= m_nLastVideoStamp) {
            m_nLastVideoStamp = nStamp;
        } else if (m_bDownload) {
            return 0;
        } else {
            MediaLog(2, "CPlayBuffer[%08X]::AddFrameInfo Stamp Error ResetPlayBuffer",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
            // Reset takes m_lock itself, so it is released first. The retry then meets a last
            // stamp of 0 and waits for a key frame: a key frame is stored as the first entry, a
            // frame of the other type is dropped.
            lock.Unlock();
            Reset();
            return AddFrameInfo(pData, nLength, nFrameType, nStamp);
        }
    }
    // Nothing is stored before the first key frame, whatever its type, since decoding can only
    // begin at one.
    if (m_bWaitKey) {
        if (nFrameType != kFrameTypeKey) return 0;
        m_bWaitKey = false;
    }
    if (m_nFd < 0) return 0;
    if (!WriteAt(m_nEnd, pData, static_cast<size_t>(nLength))) return 0;
    m_index.push_back(Entry{nStamp, nFrameType, m_nEnd, static_cast<uint32_t>(nLength)});
    m_nEnd += static_cast<uint64_t>(nLength);
    return 1;
}

void CPlayBuffer::Reset() {
    CNetAutoLock lock(&m_lock);
    // A file opened for append or used as a download keeps its bytes, and later frames follow
    // them. If the cut fails, m_nEnd stays and writing goes on behind the old data.
    if (m_nFd >= 0 && !m_bAppend && !m_bDownload) {
        if (::ftruncate(m_nFd, 0) == 0) m_nEnd = 0;
    }
    Rewind();
}

int CPlayBuffer::ReadFrames(int nMax, const FrameSink& sink) {
    CNetAutoLock lock(&m_lock);
    int n = 0;
    while (n < nMax && m_nRead < m_index.size() && m_nFd >= 0) {
        // The read index advances before the checks, so an oversized or unreadable entry is
        // skipped for good and not counted in the result.
        const Entry entry = m_index[m_nRead++];
        if (entry.length > kMaxFrameBytes) continue;
        m_readBuffer.resize(entry.length);
        if (::pread(m_nFd, m_readBuffer.data(), entry.length, static_cast<off_t>(entry.offset)) !=
            static_cast<ssize_t>(entry.length)) {
            continue;
        }
        sink(m_readBuffer.data(), static_cast<int>(entry.length), entry.frameType, entry.stamp);
        ++n;
    }
    return n;
}

uint64_t CPlayBuffer::BufferedMs() {
    CNetAutoLock lock(&m_lock);
    if (m_nRead >= m_index.size()) return 0;
    const uint64_t first = m_index[m_nRead].stamp;
    const uint64_t last = m_index.back().stamp;
    // Stamps are in microseconds: from 2000000 to 5500000 gives 3500 ms. The comparison keeps the
    // unsigned difference from wrapping when the last stamp is lower.
    return last > first ? (last - first) / 1000 : 0;
}

size_t CPlayBuffer::Count() {
    CNetAutoLock lock(&m_lock);
    return m_index.size();
}

size_t CPlayBuffer::ReadIndex() {
    CNetAutoLock lock(&m_lock);
    return m_nRead;
}

std::vector<CPlayBuffer::Entry> CPlayBuffer::Entries() {
    CNetAutoLock lock(&m_lock);
    return m_index;
}

bool CPlayBuffer::SeekInside(uint64_t nTarget) {
    CNetAutoLock lock(&m_lock);
    if (m_index.empty() || nTarget < m_index.front().stamp || nTarget > m_index.back().stamp) return false;
    size_t lo = 0, hi = m_index.size() - 1;
    // Halves the range until two neighbours remain and takes the lower one. With stamps 0, 40, 80,
    // 120 and target 100, lo moves to 1 and then 2, so the search ends at stamp 80. It relies on
    // stamps growing along the index.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (m_index[mid].stamp == nTarget) {
            lo = hi = mid;
            break;
        }
        if (m_index[mid].stamp < nTarget) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // Steps back to a key frame so that the decoder can start there; the walk ends at entry 0
    // whatever its type.
    size_t at = lo;
    while (at > 0 && m_index[at].frameType != kFrameTypeKey) --at;
    m_nRead = at;
    return true;
}

}  // namespace streamora
