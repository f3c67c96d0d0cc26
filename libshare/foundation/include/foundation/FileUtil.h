#pragma once

// Folders and files of the program: the program folder, standard folders, folder creation, listing and
// pruning. Paths are UTF-16 texts with '/' separators; "\" is accepted on input. Folder results end with '/'.

#include <QList>
#include <QString>

#include <cstdint>

#include "platform/WinTypes.h"

// The folder of the running program with a trailing '/', computed once. Every file beside the program is
// built on it.
QString GetAppDir();
inline QString GetAppDirString() {
    return GetAppDir();
}
// The same as UTF-8 bytes, for the profile functions of platform/core.
std::string GetAppDirA();
// Tests point the program folder elsewhere (empty restores the real one). Start-up only: not locked.
void SetAppDirForTesting(const QString& folder);
// The folder of the module holding the address (null = the program), with a trailing '/'.
QString GetModuleDir(const void* pAddressInModule);
// The program's file name without folder and extension.
QString GetModuleBaseName();
// The user's application-data folder (not created), with a trailing '/'.
QString GetAppDataDir();
// The user's cache folder, where large files go that can be fetched again (platform::UserCacheFolder: on disk,
// the user's own, closed to others, made when missing) with a trailing '/', followed by name + '/' (made and
// checked the same way) when name is not empty; empty when it cannot be had.
QString GetCacheSubDir(const QString& name);

bool FileExists(const QString& path);
// True when the path names a folder; a relative path is taken relative to the program folder.
bool FolderExists(const QString& path);
// True when exactly this folder was created (its parent must exist).
bool CreateFolder(const QString& path);
// Makes sure the folder and its parents exist. True only when the folder already existed.
bool CreateDirectories(const QString& path);
// True when the folder exists at the end; stops at the first prefix that cannot be created.
bool CreateNestedFolders(const QString& path);

// The client's data root: the application-data folder followed by "orvane/" (not created here).
QString GetDataRootFolder();
// The folder of one login under the data root, with a trailing '/': user and server joined by '_' (user
// first), made one safe file-name component, so a user or server text holding separators or ".." never
// leads outside the data root.
QString MakeUserDataFolder(const QString& dataRoot, const QString& user, const QString& server);

struct FileEntry {
    QString path;
    uint32_t nSizeBytes = 0;
    WORD wFatDate = 0;  // MS-DOS date of the last write, local time
    WORD wFatTime = 0;  // MS-DOS time (two-second steps)
};

// Lists the files (not folders) of the folder, oldest last-write first; files of equal time keep the order
// in which they were found. Returns the total size.
uint64_t ListFiles(const QString& folder, QList<FileEntry>& out);
// Deletes the oldest files until the folder's total is below nLimitMiB MiB; a file that cannot be deleted
// is skipped. Nothing is deleted when the total is already below the limit.
void PruneFiles(const QString& folder, int nLimitMiB);
