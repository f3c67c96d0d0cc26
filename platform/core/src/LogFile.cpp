#include "platform/LogFile.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/FolderFiles.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Time.h"

namespace platform {

namespace {

constexpr size_t kModuleNameBytes = 259;

std::mutex g_moduleLogLock;
CLogFile* g_pModuleLog = nullptr;  // guarded by g_moduleLogLock

// The writers whose flush this thread holds, once for each hold.
thread_local std::vector<const CLogFile*> t_heldLogs;

bool HeldByThisThread(const CLogFile* log) {
    return std::find(t_heldLogs.begin(), t_heldLogs.end(), log) != t_heldLogs.end();
}

// Cuts a UTF-8 text at a character boundary so that it fits nMax bytes (text[nMax] is a byte of the text).
size_t Utf8Fit(const char* text, size_t nLength, size_t nMax) {
    if (nLength <= nMax) return nLength;
    size_t n = nMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Drops a multi-byte character left incomplete at the end of a text that a formatter cut.
size_t DropIncompleteTail(const char* text, size_t nLength) {
    size_t nStart = nLength;
    while (nStart > 0 && nLength - nStart < 4 && (static_cast<unsigned char>(text[nStart - 1]) & 0xC0) == 0x80)
        --nStart;
    if (nStart == 0) return nLength;
    const auto lead = static_cast<unsigned char>(text[nStart - 1]);
    const size_t nNeed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return (nLength - (nStart - 1) < nNeed) ? nStart - 1 : nLength;
}

bool FileLargerThan(const std::string& path, uint64_t nBytes) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) > nBytes;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

CLogFile::CLogFile(const std::string& folder, TextCut cut)
    : m_logFolder(folder + "Log/"),
      m_cut(cut),
      m_pMessage(new char[kLineBufferBytes]),
      m_pLine(new char[kLineBufferBytes]) {
    const std::string ini = folder + "LOG.INI";
    m_nLevel = ProfileGetInt(ini, "LOG", "LEVEL", kDefaultLevel);
    const int nSize = ProfileGetInt(ini, "LOG", "SIZE", static_cast<int>(kDefaultSizeMiB));
    m_nSizeMiB = (nSize < 6 || nSize > 1024) ? kDefaultSizeMiB : static_cast<uint32_t>(nSize);
}

CLogFile::~CLogFile() {
    {
        std::lock_guard<std::mutex> lock(g_moduleLogLock);
        if (g_pModuleLog == this) g_pModuleLog = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    CloseFileLocked();
}

void CLogFile::SetModuleLog(CLogFile* pLog) {
    std::lock_guard<std::mutex> lock(g_moduleLogLock);
    g_pModuleLog = pLog;
}

void LogToModuleLog(int nLevel, const char* format, ...) {
    std::lock_guard<std::mutex> lock(g_moduleLogLock);
    if (g_pModuleLog == nullptr) return;
    va_list args;
    va_start(args, format);
    g_pModuleLog->PrintV(nLevel, format, args);
    va_end(args);
}

void CLogFile::SetModuleName(std::string_view name) {
    // Part of a file name inside "Log": no separators.
    const std::string safe = SafeNameComponent(name);
    std::lock_guard<std::mutex> lock(m_lock);
    m_moduleName.assign(safe.c_str(), Utf8Fit(safe.c_str(), safe.size(), kModuleNameBytes));
}

CLogFile::CHeldFlush::CHeldFlush(CLogFile& log) : m_log(log) {
    t_heldLogs.push_back(&log);
}

CLogFile::CHeldFlush::~CHeldFlush() {
    t_heldLogs.erase(std::next(std::find(t_heldLogs.rbegin(), t_heldLogs.rend(), &m_log)).base());
    if (HeldByThisThread(&m_log)) return;
    std::lock_guard<std::mutex> lock(m_log.m_lock);
    if (m_log.m_pFile != nullptr) std::fflush(m_log.m_pFile);
}

std::string CLogFile::CurrentFile() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pFile != nullptr ? m_currentFile : std::string();
}

void CLogFile::Print(int nLevel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(nLevel, format, args);
    va_end(args);
}

void CLogFile::PrintV(int nLevel, const char* format, va_list args) {
    if (nLevel < m_nLevel || format == nullptr) return;
    std::lock_guard<std::mutex> lock(m_lock);
    const int n = std::vsnprintf(m_pMessage.get(), kLineBufferBytes, format, args);
    if (n < 0) return;
    size_t nLength = static_cast<size_t>(n);
    if (nLength > kLineBufferBytes - 1) {
        nLength = kLineBufferBytes - 1;
        if (m_cut == TextCut::kUtf8) nLength = DropIncompleteTail(m_pMessage.get(), nLength);
    }
    WriteLineLocked(m_pMessage.get(), nLength);
}

void CLogFile::Write(int nLevel, const char* text, size_t nLength) {
    if (nLevel < m_nLevel || text == nullptr) return;
    std::lock_guard<std::mutex> lock(m_lock);
    WriteLineLocked(text, nLength);
}

size_t CLogFile::Fit(const char* text, size_t nLength, size_t nRoom) const {
    if (m_cut == TextCut::kUtf8) return Utf8Fit(text, nLength, nRoom);
    return nLength < nRoom ? nLength : nRoom;
}

void CLogFile::CloseFileLocked() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_nFileBytes = 0;
}

bool CLogFile::OpenFileLocked() {
    if (m_pFile != nullptr) return true;
    PruneFolder(m_logFolder, m_nSizeMiB);
    SYSTEMTIME t1;
    SYSTEMTIME t2;
    GetLocalTime(&t1);
    GetLocalTime(&t2);
    char stem[700];
    std::snprintf(stem, sizeof stem, "%s%s----%s----%4d-%02d-%02d %02d-%02d-%02d----%4d-%02d-%02d %02d-%02d-%02d",
                  m_logFolder.c_str(), ModuleBaseName().c_str(), m_moduleName.c_str(), t1.wYear, t1.wMonth, t1.wDay,
                  t1.wHour, t1.wMinute, t1.wSecond, t2.wYear, t2.wMonth, t2.wDay, t2.wHour, t2.wMinute, t2.wSecond);
    EnsureFolder(m_logFolder);
    // A rotation within the same second would name the full file again (and then rotate, and prune, on every
    // line of that second); a counter keeps the files apart.
    std::string path = std::string(stem) + ".log";
    for (int n = 2; Exists(path) && FileLargerThan(path, kRotateBytes); ++n)
        path = std::string(stem) + " (" + std::to_string(n) + ").log";
    m_pFile = std::fopen(path.c_str(), "abe");  // "e": a program the client starts inherits no log file or its lock
    if (m_pFile == nullptr) return false;
    // Every writer prunes the shared folder; this lock keeps the file it writes into out of their pruning
    // (PruneFolder), so the lines of a quiet writer are not deleted under it by a busy one.
    flock(fileno(m_pFile), LOCK_SH | LOCK_NB);
    m_currentFile = path;
    std::fseek(m_pFile, 0, SEEK_END);
    const long nSize = std::ftell(m_pFile);
    m_nFileBytes = nSize > 0 ? static_cast<uint64_t>(nSize) : 0;
    return true;
}

void CLogFile::WriteLineLocked(const char* text, size_t nLength) {
    if (!OpenFileLocked()) return;
    if (m_nFileBytes > kRotateBytes) {
        CloseFileLocked();
        if (!OpenFileLocked()) return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char* line = m_pLine.get();
    const int nPrefix = std::snprintf(line, kLineBufferBytes, "%04d-%02d-%02d   %02d:%02d:%02d   ", now.wYear,
                                      now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    if (nPrefix < 0) return;
    // Room for the text, CR LF and the NUL; a longer text is cut.
    const size_t nText = Fit(text, nLength, kLineBufferBytes - static_cast<size_t>(nPrefix) - 3);
    std::memcpy(line + nPrefix, text, nText);
    size_t nLine = static_cast<size_t>(nPrefix) + nText;
    line[nLine++] = '\r';
    line[nLine++] = '\n';
    line[nLine] = '\0';
    if (std::fwrite(line, 1, nLine, m_pFile) == nLine) {
        if (!HeldByThisThread(this)) std::fflush(m_pFile);
        m_nFileBytes += nLine;
    }
}

}  // namespace platform
