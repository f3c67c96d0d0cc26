/*
 * Finds the program that plays a record file and decides from a file's type how it is opened.
 * Nothing is started here: callers get a path or an action, and an empty path or kNone means there
 * is nothing to do.
 */
#include "playback/logic/RecordPlayer.h"

#include <QDir>
#include <QFileInfo>

#include "playback/core/PlaybackMessages.h"

namespace {

// Folders often carry the execute permission too, so isFile is tested as well.
bool IsProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace

QStringList RecordPlayerNames() {
    return {QStringLiteral("recplayer"), QStringLiteral("RecPlayer"), QStringLiteral("recordplayer"),
            QStringLiteral("mdvrplayer"), QStringLiteral("videoplayer")};
}

QString FindRecordPlayer(const QString& configured, const QString& programFolder) {
    const QDir folder(programFolder);
    // A configured program that is not an executable file is no error: the search goes on with the
    // fixed list.
    if (!configured.isEmpty()) {
        const QString path = QDir::isAbsolutePath(configured) ? configured : folder.filePath(configured);
        if (IsProgram(path)) return QFileInfo(path).absoluteFilePath();
    }
    for (const QString& name : RecordPlayerNames()) {
        const QString path = folder.filePath(name);
        if (IsProgram(path)) return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

LocalFileAction LocalFileActionOf(const QString& path, int fileType) {
    // A file without a local copy has no action, whatever its type.
    if (path.isEmpty()) return LocalFileAction::kNone;
    if (fileType == kFileTypePicture) return LocalFileAction::kShowPicture;
    if (fileType == kFileTypeRecording) return LocalFileAction::kPlayRecord;
    return LocalFileAction::kNone;
}
