#pragma once

// Which program plays a local record file, and how a local file is opened. The player is the program named
// by the client setting [CONFIG] RECPLAYER when that is an executable file (a relative name is taken in the
// program's folder), else the first executable of the fixed list in the program's folder, our own
// "recplayer" first. It is started with an argument vector (the file's path the one argument), never through
// a shell, and a local file is never handed to the desktop's opener by its extension.

#include <QString>
#include <QStringList>

// The fixed list of player programs, in the order they are tried.
QStringList RecordPlayerNames();

// The player's full path, or empty when none is found.
QString FindRecordPlayer(const QString& configured, const QString& programFolder);

// What opening a local file of a found-file type does.
enum class LocalFileAction {
    kNone,         // logs and unknown types
    kShowPicture,  // type 1 with a path: the snapshot viewer
    kPlayRecord,   // type 2 with a path: the record player
};
LocalFileAction LocalFileActionOf(const QString& path, int fileType);
