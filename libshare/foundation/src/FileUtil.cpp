/*
 * Answers where the program and its data live, and checks, creates, lists and prunes files and
 * folders, turning QString into the platform layer's std::string and back. GetAppDir is the base
 * for the rest: a folder set for tests wins, otherwise the module's folder is looked up and kept.
 * The existence checks and the creating functions normalise a path before they use it. Program and
 * data folders end in '/', so callers can append a name directly.
 */
#include "foundation/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <ctime>

#include "platform/FolderFiles.h"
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

QString WithSlash(QString folder) {
    // An empty folder stays empty; with a slash added, an unknown folder would turn into the root.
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
    // An empty answer is not kept as final: the next call asks the platform again.
    if (cached.isEmpty()) cached = WithSlash(QString::fromStdString(platform::ModuleFolder()));
    return cached;
}

std::string GetAppDirA() {
    return GetAppDir().toStdString();
}

void SetAppDirForTesting(const QString& folder) {
    // An empty folder ends the override. The cached folder is not touched, so GetAppDir then
    // returns the real one again.
    AppDirOverride() = folder.isEmpty() ? QString() : WithSlash(Normalised(folder));
}

QString GetModuleDir(const void* pAddressInModule) {
    if (pAddressInModule == nullptr) return WithSlash(QString::fromStdString(platform::ModuleFolder()));
    return WithSlash(QString::fromStdString(platform::LibraryFolder(pAddressInModule)));
}

QString GetModuleBaseName() {
    return QString::fromStdString(platform::ModuleBaseName());
}

QString GetAppDataDir() {
    return WithSlash(QString::fromStdString(platform::AppDataFolder()));
}

QString GetCacheSubDir(const QString& name) {
    return QString::fromStdString(name.isEmpty() ? platform::UserCacheFolder()
                                                 : platform::UserCacheSubFolder(name.toStdString()));
}

QString GetDataRootFolder() {
    return GetAppDataDir() + QStringLiteral("orvane/");
}

QString MakeUserDataFolder(const QString& dataRoot, const QString& user, const QString& server) {
    // User and server are joined before the name is made fit for a folder, so both parts pass
    // through it: "anna" and "main" enter as "anna_main".
    const std::string name = platform::SafeNameComponent((user + u'_' + server).toStdString());
    return WithSlash(Normalised(dataRoot)) + QString::fromStdString(name) + u'/';
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(Normalised(path));
}

bool FolderExists(const QString& path) {
    if (path.isEmpty()) return false;
    QString p = WithoutSlash(Normalised(path));
    // A path that is still relative is looked up below the program folder, not the current
    // directory as in FileExists.
    if (p.isEmpty() || !p.startsWith(u'/')) p = GetAppDir() + p;
    return QFileInfo(p).isDir();
}

bool CreateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    // Makes one level only: the parent must exist, and mkdir also returns false for a folder that
    // is already there, so callers check first.
    return QDir().mkdir(WithoutSlash(Normalised(path)));
}

bool CreateDirectories(const QString& path) {
    const QString p = WithoutSlash(Normalised(path));
    if (p.isEmpty()) return false;
    if (QFileInfo::exists(p)) return true;
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash < 0) return false;
    // Parents come first, as mkdir makes one level: for "/a/b/c" the calls go down to "/a", and
    // the folders are made on the way back.
    if (slash > 0) CreateDirectories(p.left(slash));
    QDir().mkdir(p);
    return false;
}

bool CreateNestedFolders(const QString& path) {
    if (FolderExists(path)) return true;
    const QString p = Normalised(path);
    // The search starts at 1 to skip the root's slash. "/a/b/c" gives the prefixes "/a/" and
    // "/a/b/"; the last part has no slash after it and is made below the loop.
    for (qsizetype i = p.indexOf(u'/', 1); i >= 0; i = p.indexOf(u'/', i + 1)) {
        const QString prefix = p.left(i + 1);
        if (!QFileInfo(prefix).isDir() && !CreateFolder(prefix)) return false;
    }
    if (QFileInfo(p).isDir()) return true;
    return CreateFolder(p);
}

uint64_t ListFiles(const QString& folder, QList<FileEntry>& out) {
    uint64_t nTotal = 0;
    const std::vector<platform::FolderFile> files = platform::ListFolderFiles(folder.toStdString(), &nTotal);
    out.clear();
    for (const platform::FolderFile& file : files) {
        FileEntry entry;
        entry.path = QString::fromStdString(file.path);
        // Larger sizes stop at the 32-bit maximum instead of wrapping: 5 GiB would otherwise read
        // as 1 GiB.
        entry.nSizeBytes = static_cast<uint32_t>(std::min<uint64_t>(file.nSizeBytes, UINT32_MAX));
        const time_t seconds = static_cast<time_t>(file.nModifiedNs / 1000000000);
        std::tm local{};
        localtime_r(&seconds, &local);
        // Year since 1980 from bit 9, month from bit 5, day below: 17 May 2024 gives 44 * 512 + 5
        // * 32 + 17 = 22705. Earlier years count as 1980, since the field cannot be negative.
        entry.wFatDate = static_cast<WORD>(((std::max(local.tm_year + 1900, 1980) - 1980) << 9) |
                                           ((local.tm_mon + 1) << 5) | local.tm_mday);
        // Seconds are halved to fit five bits, so 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079
        // and odd seconds are lost.
        entry.wFatTime = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
        out.append(std::move(entry));
    }
    return nTotal;
}

void PruneFiles(const QString& folder, int nLimitMiB) {
    // A negative limit becomes 0; cast directly, -1 would turn into a limit of 4294967295.
    platform::PruneFolder(folder.toStdString(), static_cast<uint32_t>(std::max(nLimitMiB, 0)));
}
