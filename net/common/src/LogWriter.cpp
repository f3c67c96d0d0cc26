#include "netcommon/LogWriter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "netcommon/NetUtil.h"

namespace netcommon {

namespace {

constexpr size_t kEntryBytes = 10240;
constexpr uint64_t kRotateBytes = 1048576;

std::mutex g_instanceLock;
CLogWriter* g_instance = nullptr;  // guarded by g_instanceLock
std::string g_baseFolder;          // guarded by g_instanceLock

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// [LOG] LEVEL and SIZE of "LOG.INI": names compare without regard to case; an integer is the leading number.
void ReadSettings(const std::string& file, int* level, int* size) {
    std::ifstream in(file);
    std::string line;
    bool inLog = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inLog = Lower(Trim(line.substr(1, line.find(']') - 1))) == "log";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inLog || eq == std::string::npos) continue;
        const std::string key = Lower(Trim(line.substr(0, eq)));
        const int value = std::atoi(Trim(line.substr(eq + 1)).c_str());
        if (key == "level") *level = value;
        if (key == "size") *size = value;
    }
}

void LocalNow(std::tm* out) {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, out);
}

}  // namespace

CLogWriter* CLogWriter::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr) g_instance = new CLogWriter(g_baseFolder.empty() ? GetAppDir() : g_baseFolder);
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
    if (!g_baseFolder.empty() && g_baseFolder.back() != '/') g_baseFolder += '/';
}

CLogWriter::CLogWriter(const std::string& baseFolder) : m_logFolder(baseFolder + "Log/") {
    int level = 2;
    int size = 5;
    ReadSettings(baseFolder + "LOG.INI", &level, &size);
    m_level = level;
    m_sizeMiB = (size < 6 || size > 1024) ? 5u : static_cast<uint32_t>(size);
}

CLogWriter::~CLogWriter() {
    if (m_file != nullptr) std::fclose(m_file);
}

void CLogWriter::SetModuleName(const char* name) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_module = std::string(name != nullptr ? name : "").substr(0, 259);
}

std::string CLogWriter::CurrentFile() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_path;
}

void CLogWriter::Print(int level, const char* format, ...) {
    if (level < m_level) return;
    std::lock_guard<std::mutex> lock(m_lock);
    char text[kEntryBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteLine(text);
}

bool CLogWriter::OpenFile() {
    if (m_file != nullptr) return true;
    PruneFiles(m_logFolder, m_sizeMiB);
    std::tm a{};
    std::tm b{};
    LocalNow(&a);
    LocalNow(&b);
    char name[600];
    snprintf(name, sizeof name, "%s%s----%s----%4d-%02d-%02d %02d-%02d-%02d----%4d-%02d-%02d %02d-%02d-%02d.log",
             m_logFolder.c_str(), GetModuleBaseName().c_str(), m_module.c_str(), a.tm_year + 1900, a.tm_mon + 1,
             a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec, b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min,
             b.tm_sec);
    CreateDirectories(m_logFolder);
    m_file = std::fopen(name, "ab");
    if (m_file == nullptr) return false;
    m_path = name;
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    m_bytes = size > 0 ? static_cast<uint64_t>(size) : 0;
    return true;
}

void CLogWriter::WriteLine(const char* text) {
    if (!OpenFile()) return;
    if (m_bytes > kRotateBytes) {
        std::fclose(m_file);
        m_file = nullptr;
        if (!OpenFile()) return;
    }
    std::tm now{};
    LocalNow(&now);
    char line[kEntryBytes];
    int n = snprintf(line, sizeof line, "%04d-%02d-%02d   %02d:%02d:%02d   ", now.tm_year + 1900, now.tm_mon + 1,
                     now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    // A long entry is cut so that the line still ends with CR LF.
    const size_t room = sizeof line - static_cast<size_t>(n) - 3;
    const size_t len = std::min(strnlen(text, kEntryBytes), room);
    std::memcpy(line + n, text, len);
    n += static_cast<int>(len);
    line[n++] = '\r';
    line[n++] = '\n';
    line[n] = '\0';
    std::fwrite(line, 1, static_cast<size_t>(n), m_file);
    std::fflush(m_file);
    m_bytes += static_cast<uint64_t>(n);
}

}  // namespace netcommon
