/*
 * Feeds one local file to the sending worker and keeps what the server answers. The caller first
 * fills the record and the path, then StartUpload opens the file and starts the worker. On that
 * thread PrepareTransfer may add a digest, Seek and ReadChunk walk the file by position, and
 * OnFrame stores the result and ends the work loop. The descriptor must outlive the worker, so
 * stopping comes before closing.
 */
#include "IDataSendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "UpgradeFile.h"
#include "netcommon/Md5.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Paths.h"

namespace linkara {

using namespace netcommon;

namespace {

constexpr uint32_t kUploadDataWord = 16;

constexpr size_t kDigestReadBytes = 1 << 16;

// A path the upload may take: a regular file (a pipe or device would block the caller or never end). Asked
// without opening it.
bool IsRegularFile(const char* path) {
    struct stat st {};
    return path != nullptr && ::stat(platform::NormalisePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CIDataSendFile::~CIDataSendFile() {
    // The worker calls this class's overrides and reads m_fd, so it must be joined before either
    // goes.
    Stop();
    CloseFile();
}

void CIDataSendFile::SetPath(const char* path) {
    m_path.clear();
    if (path != nullptr) m_path = std::string(path, strnlen(path, 259));
}

void CIDataSendFile::OpenUpgradeFile(const UpgradeFileInfo* info, const char* path) {
    WriteU32(&m_record[0], 1);
    if (info != nullptr) {
        WriteUpgradeFileInfo(&m_record[40], *info);
        const uint32_t size = static_cast<uint32_t>(info->nFileSize);
        m_fileSize = size > 0 ? size : 1;
    }
    SetPath(path);
}

void CIDataSendFile::OpenParamFile(const char* path) {
    WriteU32(&m_record[0], 3);
    SetPath(path);
    struct stat st {};
    // A failed stat counts as size 0 here; the failure shows only when StartUpload opens the file.
    const int64_t size = path != nullptr && ::stat(platform::NormalisePath(path).c_str(), &st) == 0
                             ? static_cast<int64_t>(st.st_size)
                             : 0;
    WriteU32(&m_record[40], static_cast<uint32_t>(size));
    m_fileSize = size > 0 ? size : 1;
}

void CIDataSendFile::OpenFileMd5(const char* path, int value) {
    WriteU32(&m_record[0], 6);
    if (!IsRegularFile(path)) return;  // no path: the handle cannot start
    std::string baseName = path;
    std::replace(baseName.begin(), baseName.end(), '\\', '/');
    const size_t cut = baseName.rfind('/');
    baseName = cut == std::string::npos ? std::string() : baseName.substr(cut + 1);
    WriteText(&m_record[40], 128, baseName, 127);
    WriteU32(&m_record[236], static_cast<uint32_t>(value));
    // The name fills 40 to 167, so the size goes to 168 and the digest to 172 to 235, just before
    // the value at 236.
    m_digestAt = {168, 172, 64, 32};
    SetPath(path);
}

void CIDataSendFile::OpenFileMd5Ex() {
    WriteU32(&m_record[0], 7);
}

void CIDataSendFile::SetFileInfoMd5Ex(const char* path, const void* info) {
    WriteU32(&m_record[0], 7);
    if (info != nullptr) std::memcpy(m_infoEx, info, kFileInfoExSize);
    std::memcpy(&m_record[40], m_infoEx, kFileInfoExSize);
    // Cleared before the check, so a refused path cannot leave an earlier file to be uploaded.
    m_path.clear();
    if (!IsRegularFile(path)) return;
    // Both places lie inside the record just copied, so the worker overwrites the caller's bytes
    // there.
    m_digestAt = {104, 108, 40, 39};
    SetPath(path);
}

bool CIDataSendFile::PrepareTransfer() {
    if (m_digestAt.size == 0) return true;
    // Size and digest of the file as opened, read here: a large file takes its time off the caller's thread.
    CMd5 md5;
    std::vector<uint8_t> buffer(kDigestReadBytes);
    for (int64_t at = 0; at < m_openedSize;) {
        if (StopRequested()) return false;
        ssize_t n;
        do {
            n = ::pread(m_fd, buffer.data(), buffer.size(), static_cast<off_t>(at));
        } while (n < 0 && errno == EINTR);
        // A read of 0 means the file became shorter than when it was opened, so no digest can
        // match the recorded size.
        if (n <= 0) return false;
        md5.Update(buffer.data(), static_cast<size_t>(n));
        at += n;
    }
    WriteU32(&m_record[m_digestAt.size], static_cast<uint32_t>(m_openedSize));
    WriteText(&m_record[m_digestAt.digest], m_digestAt.field, md5.HexDigest(), m_digestAt.chars);
    m_fileSize = m_openedSize > 0 ? m_openedSize : 1;
    return true;
}

int CIDataSendFile::StartUpload() {
    if (m_fd >= 0 || m_path.empty() || HasThread()) return 1;
    const int fd = OpenRegularFile(m_path.c_str());
    if (fd < 0) return 1;
    struct stat st {};
    // Checked on the descriptor, not the path, so the size belongs to the file that will be read.
    if (::fstat(fd, &st) != 0 || !FitsUploadSize(static_cast<int64_t>(st.st_size))) {
        ::close(fd);
        return 1;
    }
    // Set before Start, since the worker reads these fields without a lock.
    m_fd = fd;
    m_openedSize = static_cast<int64_t>(st.st_size);
    m_position = 0;
    if (Start() != 1) {
        CloseFile();
        return 1;
    }
    return 0;
}

int CIDataSendFile::StopUpload() {
    if (m_fd < 0) return 1;
    Stop();
    CloseFile();
    return 0;
}

void CIDataSendFile::CloseFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void CIDataSendFile::GetDestFileName(int* serverNumber, char* name) {
    if (serverNumber != nullptr) *serverNumber = ServerNumber();
    if (name != nullptr) {
        CNetAutoLock lock(&m_resultLock);
        CopyBounded(name, 260, ReadText(&m_result[8], 260));
    }
}

void CIDataSendFile::Seek(uint32_t offset) {
    // An offset past the end is cut to the size: 5000 for a 3000-byte file gives 3000, and the
    // next read reports kEnd.
    m_position = std::min<int64_t>(offset, m_openedSize);
}

ChunkResult CIDataSendFile::ReadChunk(uint8_t* buffer, uint32_t* length, uint32_t* word12, uint32_t* word8) {
    const uint32_t want = std::min(*length, kSendChunkBytes);
    *length = 0;
    ssize_t n;
    do {
        n = ::pread(m_fd, buffer, want, static_cast<off_t>(m_position));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return ChunkResult::kError;
    if (n == 0) return m_position < m_openedSize ? ChunkResult::kError : ChunkResult::kEnd;
    // Taken before the position advances: a chunk that starts at 50000 of 200000 bytes reports 25.
    Report(kTransMsgProgress, static_cast<int>(std::min<int64_t>(m_position * 100 / m_fileSize, 100)));
    *length = static_cast<uint32_t>(n);
    *word8 = static_cast<uint32_t>(m_position);
    *word12 = kUploadDataWord;
    m_position += n;
    return ChunkResult::kData;
}

void CIDataSendFile::OnFrame(int type, const uint8_t* payload, int length) {
    // The base is not called, so its handling of frames 19 and 20 does not apply here.
    if (type != kFrameUploadResult || length < 4) return;
    int code;
    {
        CNetAutoLock lock(&m_resultLock);
        // A frame may hold just the 4-byte code; clearing keeps an earlier name from showing
        // behind it.
        std::memset(m_result, 0, sizeof m_result);
        std::memcpy(m_result, payload, std::min<size_t>(static_cast<size_t>(length), sizeof m_result));
        code = static_cast<int>(ReadU32(m_result));
    }
    // Reported outside the lock, so the user's callback does not run with m_resultLock held.
    if (code == 0) {
        Report(kTransMsgConfirmed, 0);
    } else {
        Report(kTransMsgFailed, code);
    }
    SetStopFlag();
}

}  // namespace linkara
