/*
 * Provides the process-wide log writer, created on first use and guarded by one mutex together
 * with its base folder. Print hands its arguments to the log file object.
 */
#include "netcommon/LogWriter.h"

#include <cstdarg>
#include <mutex>

#include "netcommon/NetUtil.h"

namespace netcommon {

namespace {
std::mutex g_instanceLock;
CLogWriter* g_instance = nullptr;  // guarded by g_instanceLock
std::string g_baseFolder;          // guarded by g_instanceLock
}  // namespace

CLogWriter* CLogWriter::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr) {
        // The folder is read only here, so SetBaseFolder affects a writer created later, not one
        // that already exists.
        g_instance = new CLogWriter(g_baseFolder.empty() ? GetAppDir() : g_baseFolder);
        platform::CLogFile::SetModuleLog(&g_instance->m_file);
    }
    return g_instance;
}

void CLogWriter::ReleaseInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

void CLogWriter::SetBaseFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    g_baseFolder = folder;
    // "logs" becomes "logs/". An empty folder stays empty, which makes GetInstance fall back to
    // GetAppDir().
    if (!g_baseFolder.empty() && g_baseFolder.back() != '/') g_baseFolder += '/';
}

CLogWriter::CLogWriter(const std::string& baseFolder) : m_file(baseFolder, platform::CLogFile::TextCut::kAnyByte) {}

void CLogWriter::Print(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_file.PrintV(level, format, args);
    va_end(args);
}

}  // namespace netcommon
