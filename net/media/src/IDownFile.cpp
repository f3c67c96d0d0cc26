#include "IDownFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "MediaConfig.h"
#include "MediaLog.h"
#include "MediaManager.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::CNetAutoLock;
using netcommon::ReadU32;
using netcommon::WriteU32;

namespace {
constexpr uint32_t kRequestDownload = 3;
constexpr uint32_t kKindFileData = 2;
}  // namespace

// The value is part of the library's creation call and has no use in a download.
CIDownFile::CIDownFile(int /*nValue*/) {}

CIDownFile::~CIDownFile() {
    StopDownFile();
}

void CIDownFile::SetRealServer(const char* pszAddr, int nPort) {
    CNetAutoLock lock(&m_fixedLock);
    const std::string addr = pszAddr != nullptr ? pszAddr : "";
    m_fixedAddr = addr.substr(0, 31);
    m_nFixedPort = static_cast<unsigned short>(nPort);
}

std::string CIDownFile::ServerAddress() {
    {
        CNetAutoLock lock(&m_fixedLock);
        if (!m_fixedAddr.empty()) return m_fixedAddr;
    }
    CMediaManager* pManager = CMediaManager::GetInstance();
    return pManager != nullptr ? pManager->GetDirSvrAddr() : std::string();
}

unsigned short CIDownFile::ServerPort() {
    {
        CNetAutoLock lock(&m_fixedLock);
        if (!m_fixedAddr.empty()) return m_nFixedPort;
    }
    CMediaManager* pManager = CMediaManager::GetInstance();
    return pManager != nullptr ? pManager->GetDirSvrPort() : 0;
}

std::string CIDownFile::SessionText() {
    {
        CNetAutoLock lock(&m_fixedLock);
        if (!m_fixedAddr.empty()) return std::string();
    }
    CMediaManager* pManager = CMediaManager::GetInstance();
    return pManager != nullptr ? pManager->GetSession() : std::string();
}

uint64_t CIDownFile::FileSize() const {
    struct stat st {};
    if (m_nFd < 0 || ::fstat(m_nFd, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

int CIDownFile::StartDownFile(const SearchFileRecord* pFile, const char* pszLocalPath) {
    if (pFile == nullptr || pszLocalPath == nullptr || pszLocalPath[0] == '\0') return 1;
    if (IsWorkerRunning()) return 1;
    StopDownFile();  // an ended worker and its file are let go first
    // Read/write without append: every piece goes to its own offset.
    m_path = pszLocalPath;  // before the file is open: running out of memory here leaves nothing open
    const int fd = ::open(pszLocalPath, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    m_nFd = fd;
    m_bToFile = true;
    m_bWriteError = false;
    const uint64_t nSize = static_cast<uint64_t>(std::max(pFile->nFileSize, 0));
    // With "RecSearchMBSize" the record holds a KiB count rounded down: the file may be up to 1023 bytes longer.
    m_nBoundBytes = nSize == 0 ? 0 : ConfigRecSearchMBSize() ? (nSize << 10) + 1023 : nSize;

    uint8_t* p = Request();
    std::memset(p, 0, kRecvRequestSize);
    WriteU32(p, kRequestDownload);
    const std::string devIdno = netcommon::ReadText(reinterpret_cast<const uint8_t*>(pFile->szDevIdno), 32);
    netcommon::WriteText(p + 4, 32, devIdno, 31);
    netcommon::WriteText(p + 36, 256, netcommon::ReadText(reinterpret_cast<const uint8_t*>(pFile->szFile), 252), 251);
    WriteU32(p + 292, static_cast<uint32_t>(pFile->nBegSeconds));
    WriteU32(p + 296, static_cast<uint32_t>(pFile->nEndSeconds));
    netcommon::WriteText(p + 300, 32, devIdno, 31);
    WriteU32(p + 332, static_cast<uint32_t>(pFile->nRecType));
    WriteU32(p + 336, static_cast<uint32_t>(pFile->nFileSize));
    WriteU32(p + 340, static_cast<uint32_t>(pFile->nFileType));
    WriteU32(p + 344, static_cast<uint32_t>(pFile->nLocation));
    WriteU32(p + 348, static_cast<uint32_t>(pFile->nServerId));
    WriteU32(p + 352, 0);
    m_nFileEnd = FileSize();
    WriteU32(p + 356, static_cast<uint32_t>(m_nFileEnd));
    if (StartWorker() != 1) {
        StopDownFile();  // no worker thread: nothing started, the file is let go again
        return 1;
    }
    return 0;
}

int CIDownFile::StopDownFile() {
    StopWorker();
    if (m_nFd >= 0) {
        struct stat st {};
        const bool bRegular = ::fstat(m_nFd, &st) == 0 && S_ISREG(st.st_mode);
        const uint64_t nSize = FileSize();
        ::close(m_nFd);
        m_nFd = -1;
        // Only a regular file left empty is deleted (never a device or another kind of path).
        if (bRegular && nSize == 0) ::unlink(m_path.c_str());
    }
    m_bToFile = false;
    return 0;
}

void CIDownFile::OnReconnect() {
    // Each connection attempt resumes at the local file's size.
    uint8_t* p = Request();
    if (ReadU32(p + 352) == 0) WriteU32(p + 356, static_cast<uint32_t>(m_nFileEnd));
}

bool CIDownFile::WriteAt(uint64_t nOffset, const uint8_t* pData, size_t n) {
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

void CIDownFile::OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) {
    if (!m_bToFile || m_nFd < 0 || m_bWriteError || nLength < 0) return;
    if (ReadU32(pPayload + 4) != kKindFileData) return;
    const uint64_t nOffset = ReadU32(pPayload);
    const uint64_t nEnd = m_nFileEnd;
    const uint64_t nPieceEnd = nOffset + static_cast<uint64_t>(nLength);
    const bool bBeyond = m_nBoundBytes > 0 ? nPieceEnd > m_nBoundBytes : nOffset > nEnd + kMaxGapBytes;
    bool bOk = !bBeyond;
    if (bBeyond) {
        MediaLog(1, "CIDownFile::OnData piece beyond bound offset:%llu length:%d",
                 static_cast<unsigned long long>(nOffset), nLength);
    }
    if (bOk && nOffset > nEnd) {
        // The gap up to the piece is zeros.
        std::vector<uint8_t> zeros(static_cast<size_t>(std::min<uint64_t>(nOffset - nEnd, 65536)), 0);
        for (uint64_t at = nEnd; bOk && at < nOffset;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(nOffset - at, zeros.size()));
            bOk = WriteAt(at, zeros.data(), n);
            at += n;
        }
    }
    if (bOk) bOk = WriteAt(nOffset, pData, static_cast<size_t>(nLength));
    if (bOk) m_nFileEnd = std::max(m_nFileEnd, nPieceEnd);
    if (!bOk) {
        m_bWriteError = true;
        Report(kTransMsgFailed, kTransErrWrite);
        EndTransfer();
        return;
    }
    Report(kTransMsgProgress, static_cast<int>(nPieceEnd));
}

}  // namespace streamora
