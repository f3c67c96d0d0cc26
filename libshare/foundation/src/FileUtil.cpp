#include "foundation/FileUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "platform/Paths.h"

namespace {

// Function-local so that a global object built before this file's globals may already ask for them.
QString& AppDirOverride() {
    static QString s;
    return s;
}
QString& CachedAppDir() {
    static QString s;
    return s;
}
QString& CachedBaseName() {
    static QString s;
    return s;
}

QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString Normalised(const QString& path) {
    return QString::fromStdString(platform::NormalisePath(path.toStdString()));
}

// Removes a trailing separator except from the root itself.
QString WithoutSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

}  // namespace

QString GetAppDir() {
    if (!AppDirOverride().isEmpty()) return AppDirOverride();
    QString& cached = CachedAppDir();
    if (cached.isEmpty()) cached = WithSlash(QString::fromStdString(platform::ModuleFolder()));
    return cached;
}

std::string GetAppDirA() {
    return GetAppDir().toStdString();
}

void SetAppDirForTesting(const QString& folder) {
    AppDirOverride() = folder.isEmpty() ? QString() : WithSlash(Normalised(folder));
}

QString GetModuleDir(const void* pAddressInModule) {
    if (pAddressInModule == nullptr) return WithSlash(QString::fromStdString(platform::ModuleFolder()));
    return WithSlash(QString::fromStdString(platform::LibraryFolder(pAddressInModule)));
}

QString GetModuleBaseName() {
    QString& baseName = CachedBaseName();
    if (baseName.isEmpty()) {
        QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        QString name = QFileInfo(exe).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        baseName = dot > 0 ? name.left(dot) : name;
    }
    return baseName;
}

QString GetAppDataDir() {
    return WithSlash(QString::fromStdString(platform::AppDataFolder()));
}

QString GetTempSubDir(const QString& name) {
    QString temp = QDir::tempPath();
    if (temp.isEmpty()) return {};
    temp = WithSlash(temp);
    if (!name.isEmpty()) temp += name + u'/';
    return temp;
}

QString GetDataRootFolder() {
    return GetAppDataDir() + QStringLiteral("orvane/");
}

QString MakeUserDataFolder(const QString& dataRoot, const QString& user, const QString& server) {
    const std::string name = platform::SafeNameComponent((user + u'_' + server).toStdString());
    return WithSlash(Normalised(dataRoot)) + QString::fromStdString(name) + u'/';
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(Normalised(path));
}

bool FolderExists(const QString& path) {
    if (path.isEmpty()) return false;
    QString p = WithoutSlash(Normalised(path));
    if (p.isEmpty() || !p.startsWith(u'/')) p = GetAppDir() + p;
    return QFileInfo(p).isDir();
}

bool CreateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    return QDir().mkdir(WithoutSlash(Normalised(path)));
}

bool CreateDirectories(const QString& path) {
    const QString p = WithoutSlash(Normalised(path));
    if (p.isEmpty()) return false;
    if (QFileInfo::exists(p)) return true;
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash < 0) return false;
    if (slash > 0) CreateDirectories(p.left(slash));
    QDir().mkdir(p);
    return false;
}

bool CreateNestedFolders(const QString& path) {
    if (FolderExists(path)) return true;
    const QString p = Normalised(path);
    for (qsizetype i = p.indexOf(u'/', 1); i >= 0; i = p.indexOf(u'/', i + 1)) {
        const QString prefix = p.left(i + 1);
        if (!QFileInfo(prefix).isDir() && !CreateFolder(prefix)) return false;
    }
    if (QFileInfo(p).isDir()) return true;
    return CreateFolder(p);
}

uint64_t ListFiles(const QString& folder, QList<FileEntry>& out) {
    struct Found {
        FileEntry entry;
        qint64 nMtimeMs;
    };
    std::vector<Found> found;
    QDir dir(Normalised(folder));
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    uint64_t nTotal = 0;
    for (const QFileInfo& info : infos) {
        Found f;
        f.entry.path = info.absoluteFilePath();
        const qint64 nSize = info.size();
        f.entry.nSizeBytes = static_cast<uint32_t>(std::clamp<qint64>(nSize, 0, UINT32_MAX));
        const QDateTime when = info.lastModified();
        const QDate d = when.date();
        const QTime t = when.time();
        f.entry.wFatDate = static_cast<WORD>(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
        f.entry.wFatTime = static_cast<WORD>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
        f.nMtimeMs = when.toMSecsSinceEpoch();
        nTotal += f.entry.nSizeBytes;
        found.push_back(std::move(f));
    }
    // MS-DOS times have two-second steps; the exact time breaks their ties so rotation files keep their order.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.entry.wFatDate != b.entry.wFatDate) return a.entry.wFatDate < b.entry.wFatDate;
        if (a.entry.wFatTime != b.entry.wFatTime) return a.entry.wFatTime < b.entry.wFatTime;
        return a.nMtimeMs < b.nMtimeMs;
    });
    out.clear();
    for (Found& f : found) out.append(std::move(f.entry));
    return nTotal;
}

void PruneFiles(const QString& folder, int nLimitMiB) {
    const uint64_t nLimit = static_cast<uint64_t>(std::max(nLimitMiB, 0)) * 1048576u;
    QList<FileEntry> files;
    uint64_t nTotal = ListFiles(folder, files);
    if (nTotal < nLimit) return;
    for (const FileEntry& file : files) {
        if (!QFile::remove(file.path)) continue;
        nTotal -= std::min<uint64_t>(nTotal, file.nSizeBytes);
        if (nTotal < nLimit) return;
    }
}
