#include "foundation/LogWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "foundation/AutoLock.h"
#include "foundation/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Time.h"

namespace {

CLogWriter* g_pInstance = nullptr;

constexpr size_t kModuleNameBytes = 259;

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

}  // namespace

CLogWriter* CLogWriter::GetInstance() {
    if (g_pInstance == nullptr) g_pInstance = new CLogWriter(GetAppDir());
    return g_pInstance;
}

void CLogWriter::ReleaseInstance() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

CLogWriter::CLogWriter(const QString& appDir)
    : m_logDir(appDir + QStringLiteral("Log/")),
      m_pMessage(new char[kLineBufferBytes]),
      m_pLine(new char[kLineBufferBytes]) {
    const std::string ini = (appDir + QStringLiteral("LOG.INI")).toStdString();
    m_nLevel = platform::ProfileGetInt(ini, "LOG", "LEVEL", kDefaultLevel);
    const int nSize = platform::ProfileGetInt(ini, "LOG", "SIZE", kDefaultSizeMiB);
    m_nSizeMiB = (nSize < 6 || nSize > 1024) ? kDefaultSizeMiB : nSize;
}

CLogWriter::~CLogWriter() {
    CloseFileLocked();
    delete[] m_pMessage;
    delete[] m_pLine;
}

void CLogWriter::SetModuleName(const QString& name) {
    CAutoLock lock(&m_lock);
    // Part of a file name inside "Log": no separators.
    const std::string safe = platform::SafeNameComponent(name.toStdString());
    m_moduleName.assign(safe.c_str(), Utf8Fit(safe.c_str(), safe.size(), kModuleNameBytes));
}

QString CLogWriter::GetCurrentFile() const {
    CAutoLock lock(&m_lock);
    return m_pFile != nullptr ? m_currentFile : QString();
}

void CLogWriter::Print(int nLevel, const char* format, ...) {
    if (nLevel < m_nLevel || format == nullptr) return;
    CAutoLock lock(&m_lock);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(m_pMessage, kLineBufferBytes, format, args);
    va_end(args);
    if (n < 0) return;
    size_t nLength = static_cast<size_t>(n);
    if (nLength > kLineBufferBytes - 1) nLength = DropIncompleteTail(m_pMessage, kLineBufferBytes - 1);
    WriteLineLocked(m_pMessage, nLength);
}

void CLogWriter::Print(int nLevel, const QString& text) {
    if (nLevel < m_nLevel) return;
    const QByteArray bytes = text.toUtf8();
    CAutoLock lock(&m_lock);
    WriteLineLocked(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void CLogWriter::CloseFileLocked() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_nFileBytes = 0;
}

bool CLogWriter::OpenFileLocked() {
    if (m_pFile != nullptr) return true;
    PruneFiles(m_logDir, m_nSizeMiB);
    SYSTEMTIME t1, t2;
    GetLocalTime(&t1);
    GetLocalTime(&t2);
    const QString stem = QString::asprintf("%s----%s----%4d-%02d-%02d %02d-%02d-%02d----%4d-%02d-%02d %02d-%02d-%02d",
                                           GetModuleBaseName().toUtf8().constData(), m_moduleName.c_str(), t1.wYear,
                                           t1.wMonth, t1.wDay, t1.wHour, t1.wMinute, t1.wSecond, t2.wYear, t2.wMonth,
                                           t2.wDay, t2.wHour, t2.wMinute, t2.wSecond);
    CreateDirectories(m_logDir);
    // A rotation within the same second would name the full file again; a counter keeps the files apart.
    QString path = m_logDir + stem + QStringLiteral(".log");
    for (int n = 2; QFileInfo::exists(path) && QFileInfo(path).size() > static_cast<qint64>(kRotateBytes); ++n)
        path = m_logDir + stem + QStringLiteral(" (%1).log").arg(n);
    const QByteArray native = QFile::encodeName(path);
    m_pFile = std::fopen(native.constData(), "ab");
    if (m_pFile == nullptr) return false;
    m_currentFile = path;
    std::fseek(m_pFile, 0, SEEK_END);
    const long nSize = std::ftell(m_pFile);
    m_nFileBytes = nSize > 0 ? static_cast<uint64_t>(nSize) : 0;
    return true;
}

void CLogWriter::WriteLineLocked(const char* text, size_t nLength) {
    if (!OpenFileLocked()) return;
    if (m_nFileBytes > kRotateBytes) {
        CloseFileLocked();
        if (!OpenFileLocked()) return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    int nPrefix = std::snprintf(m_pLine, kLineBufferBytes, "%04d-%02d-%02d   %02d:%02d:%02d   ", now.wYear, now.wMonth,
                                now.wDay, now.wHour, now.wMinute, now.wSecond);
    if (nPrefix < 0) return;
    // Room for the text, CR LF and the NUL; a longer text is cut at a character boundary.
    const size_t nRoom = kLineBufferBytes - static_cast<size_t>(nPrefix) - 3;
    const size_t nText = Utf8Fit(text, nLength, nRoom);
    std::memcpy(m_pLine + nPrefix, text, nText);
    size_t nLine = static_cast<size_t>(nPrefix) + nText;
    m_pLine[nLine++] = '\r';
    m_pLine[nLine++] = '\n';
    m_pLine[nLine] = '\0';
    if (std::fwrite(m_pLine, 1, nLine, m_pFile) == nLine) {
        std::fflush(m_pFile);
        m_nFileBytes += nLine;
    }
}
