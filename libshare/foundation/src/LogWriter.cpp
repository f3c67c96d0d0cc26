#include "foundation/LogWriter.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "foundation/FileUtil.h"

namespace {
std::atomic<CLogWriter*> g_pInstance{nullptr};

// Lives for the whole run: workers may log while static destructors run.
std::mutex& InstanceLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
}  // namespace

// Workers log from their own threads, possibly before the UI thread ever has: the first writer is made once.
CLogWriter* CLogWriter::GetInstance() {
    CLogWriter* writer = g_pInstance.load(std::memory_order_acquire);
    if (writer != nullptr) return writer;
    std::lock_guard<std::mutex> lock(InstanceLock());
    writer = g_pInstance.load(std::memory_order_relaxed);
    if (writer == nullptr) {
        writer = new CLogWriter(GetAppDir());
        platform::CLogFile::SetModuleLog(&writer->m_file);
        g_pInstance.store(writer, std::memory_order_release);
    }
    return writer;
}

void CLogWriter::ReleaseInstance() {
    std::lock_guard<std::mutex> lock(InstanceLock());
    delete g_pInstance.exchange(nullptr);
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
