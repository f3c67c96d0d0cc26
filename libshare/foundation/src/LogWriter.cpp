#include "foundation/LogWriter.h"

#include <cstdarg>

#include "foundation/FileUtil.h"

namespace {
CLogWriter* g_pInstance = nullptr;
}  // namespace

CLogWriter* CLogWriter::GetInstance() {
    if (g_pInstance == nullptr) {
        g_pInstance = new CLogWriter(GetAppDir());
        platform::CLogFile::SetModuleLog(&g_pInstance->m_file);
    }
    return g_pInstance;
}

void CLogWriter::ReleaseInstance() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

CLogWriter::CLogWriter(const QString& appDir) : m_file(appDir.toStdString(), platform::CLogFile::TextCut::kUtf8) {}

void CLogWriter::Print(int nLevel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_file.PrintV(nLevel, format, args);
    va_end(args);
}

void CLogWriter::Print(int nLevel, const QString& text) {
    if (nLevel < m_file.Level()) return;
    const QByteArray bytes = text.toUtf8();
    m_file.Write(nLevel, bytes.constData(), static_cast<size_t>(bytes.size()));
}
