#include "foundation/PluginEntity.h"

#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"
#include "platform/DynLib.h"

#include <QDir>

namespace {

constexpr int kMaxPathChars = 259;

// The path with "\" taken as "/" and "." and ".." resolved lexically; empty when it does not lie inside the
// program folder. What is checked is what gets loaded.
QString ProgramFolderPath(const QString& path) {
    QString folder = QDir::cleanPath(GetAppDir());
    if (!folder.endsWith('/')) folder += '/';
    QString file = path;
    file.replace('\\', '/');
    file = QDir::cleanPath(file);
    return file.startsWith(folder) && file.size() > folder.size() ? file : QString();
}

}  // namespace

CPluginEntity::~CPluginEntity() {
    // Unload is virtual, but a subclass is already gone here; its own destructor unbinds its names.
    if (m_hModule != nullptr) FreeLibrary(m_hModule);
    m_hModule = nullptr;
}

int CPluginEntity::Load(const QString& path) {
    Unload();
    // A longer path is refused rather than cut, since a cut path may name another file.
    m_path = path.size() <= kMaxPathChars ? path : QString();
    const QString file = ProgramFolderPath(m_path);
    if (file.isEmpty()) {
        if (CLogWriter* pLog = CLogWriter::GetInstance())
            pLog->Print(2, "[plugin] refused to load %s: not inside the program folder or too long",
                        qUtf8Printable(path.left(kMaxPathChars)));
        return 0;
    }
    m_hModule = LoadLibrary(file.toUtf8().constData());
    if (m_hModule == nullptr) return 0;
    return Bind();
}

void CPluginEntity::Unload() {
    if (m_hModule != nullptr) {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
    Unbind();
}

int CPluginEntity::Bind() {
    return 0;
}

int CPluginEntity::Unbind() {
    return 0;
}

FARPROC CPluginEntity::Lookup(const char* name) const {
    return GetProcAddress(m_hModule, name);
}

void CPluginEntity::LogMissing(const char* name) const {
    if (CLogWriter* pLog = CLogWriter::GetInstance())
        pLog->Print(2, "[plugin] %s lacks the required entry point %s; unloaded", qUtf8Printable(m_path), name);
}
